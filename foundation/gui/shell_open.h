// Opening a file, folder or address with the desktop's default program for it.
#pragma once

#include <functional>
#include <string>

class QObject;
class QWidget;

// Hands a local file or folder, or an address ("http://...", "mailto:..."), to the desktop's
// opener (xdg-open), which starts its default program, and returns at once: the window never
// waits for that program. When the opener cannot be started, or ends saying that it could not
// open the target (no program for it, or that program failed), failed runs once: before the
// return, which is then false, or later from the event loop, and then only while context (when
// one is given) still exists.
bool TryShellOpen(const std::string& target, std::function<void()> failed = {}, QObject* context = nullptr);

// The same, with the failure said in a Japanese message over parent (over the active window
// when there is none, or when parent has gone by the time the opener answers).
bool ShellOpen(const std::string& target, QWidget* parent = nullptr);

// The message of a target that could not be opened.
std::string ShellOpenFailureText(const std::string& target);

// The address handed to the desktop for a target (fully percent-encoded): the address itself,
// or a file URL of the absolute path.
std::string ShellOpenUrl(const std::string& target);

// Test seams: while set, ShellOpen hands the URL to the hook instead of the desktop; the first
// kind of hook takes every URL, the second answers at once whether the desktop would have.
void SetShellOpenHook(std::function<void(const std::string& url)> hook);
void SetShellOpenAnswerHook(std::function<bool(const std::string& url)> hook);
