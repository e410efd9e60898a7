#include "foundation/gui/shell_open.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/gui/message_box.h"
#include "foundation/unique_fd.h"

extern char** environ;

namespace {
std::function<bool(const std::string&)>& Hook() {
    static std::function<bool(const std::string&)> hook;
    return hook;
}

// "scheme:" with a scheme of two or more letters (a single letter would be a Windows drive).
bool IsAddress(const std::string& target) {
    const size_t colon = target.find(':');
    if (colon == std::string::npos || colon < 2) return false;
    for (size_t i = 0; i < colon; ++i) {
        const char c = target[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok) return false;
    }
    return true;
}

// Starts the opener on url: its process id, or -1 when it cannot be started. It runs in a
// session of its own, reads nothing from this program's input and holds none of its other open
// files (the one-instance lock among them, which a browser it starts would otherwise keep).
pid_t StartOpener(const std::string& url) {
    std::string program = "xdg-open";
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    return error == 0 ? pid : -1;
}

// Waits for a started opener from the event loop and reaps it. The opener may live as long as
// the program it started (a browser started without a desktop), so nothing waits on it: the
// kernel signals its end through a process descriptor, or, where there is none, it is looked
// for now and then.
class TOpenerWatch : public QObject {
public:
    TOpenerWatch(pid_t pid, std::function<void()> failed, QObject* context)
        : QObject(QCoreApplication::instance()),
          FPid(pid),
          FFailed(std::move(failed)),
          FContext(context),
          FHasContext(context != nullptr),
          FPidFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))) {
        if (FPidFd.IsOpen()) {
            auto* notifier = new QSocketNotifier(FPidFd.Get(), QSocketNotifier::Read, this);
            connect(notifier, &QSocketNotifier::activated, this, [this, notifier] {
                if (Reap()) notifier->setEnabled(false);
            });
        } else {
            auto* timer = new QTimer(this);
            connect(timer, &QTimer::timeout, this, [this, timer] {
                if (Reap()) timer->stop();
            });
            timer->start(200);
        }
    }

private:
    // True once the opener has ended (and then never again asked for).
    bool Reap() {
        int status = 0;
        const pid_t ended = ::waitpid(FPid, &status, WNOHANG);
        if (ended == 0) return false;
        deleteLater();
        // xdg-open exits 0 once the target is handed on; 1 to 4 say it could not be opened.
        const bool failed = ended == FPid && WIFEXITED(status) && WEXITSTATUS(status) != 0;
        // Told from a posted event rather than from inside the descriptor's notice, so that a
        // message box's own event loop runs as from any other handler.
        QObject* const receiver = FHasContext ? FContext.data() : QCoreApplication::instance();
        if (failed && FFailed && receiver) QTimer::singleShot(0, receiver, FFailed);
        return true;
    }

    const pid_t FPid;
    const std::function<void()> FFailed;
    const QPointer<QObject> FContext;
    const bool FHasContext;
    TUniqueFd FPidFd;
};
}  // namespace

void SetShellOpenHook(std::function<void(const std::string& url)> hook) {
    if (!hook) {
        Hook() = nullptr;
        return;
    }
    Hook() = [hook = std::move(hook)](const std::string& url) {
        hook(url);
        return true;
    };
}

void SetShellOpenAnswerHook(std::function<bool(const std::string& url)> hook) { Hook() = std::move(hook); }

std::string ShellOpenFailureText(const std::string& target) {
    return "[ " + target + " ]を開くプログラムが見つからないため、開くことができませんでした。";
}

std::string ShellOpenUrl(const std::string& target) {
    if (target.empty()) return {};
    if (target[0] != '/' && IsAddress(target))
        return QUrl(QString::fromStdString(target)).toString(QUrl::FullyEncoded).toStdString();
    const QString path = QDir(QDir::currentPath()).absoluteFilePath(QString::fromStdString(target));
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded).toStdString();
}

bool TryShellOpen(const std::string& target, std::function<void()> failed, QObject* context) {
    const std::string url = ShellOpenUrl(target);
    if (url.empty()) return false;
    if (Hook()) {
        if (Hook()(url)) return true;
    } else if (const pid_t pid = StartOpener(url); pid > 0) {
        // Owned by the application object, which deletes it once the opener has been reaped.
        if (QCoreApplication::instance()) new TOpenerWatch(pid, std::move(failed), context);
        return true;
    }
    if (failed) failed();
    return false;
}

bool ShellOpen(const std::string& target, QWidget* parent) {
    if (ShellOpenUrl(target).empty()) return false;
    // The opener fails when it finds no program for the address (no browser, no file
    // manager); without a word the user would only see that nothing happened.
    return TryShellOpen(target, [target, owner = QPointer<QWidget>(parent)] {
        ShowMessage(owner ? owner.data() : QApplication::activeWindow(), ShellOpenFailureText(target));
    });
}
