#include "platform/qt/qt_platform.h"

#include "platform/qt/qt_text.h"

#include "platform/event_pump.h"
#include "platform/key_state.h"
#include "platform/process_affinity.h"
#include "platform/prompts.h"
#include "platform/system_actions.h"
#include "platform/window_thread.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QMimeData>
#include <QStringList>
#include <QTimer>
#include <QUrl>

namespace {

QUrl targetUrl(const QString& target) {
    const QUrl url(target, QUrl::StrictMode);
    if (url.isValid() && url.scheme().size() > 1)
        return url;
    return QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
}

class QtSystemActions final : public SystemActions {
public:
    bool openWithDesktop(const std::string& target) override {
        return QDesktopServices::openUrl(targetUrl(qtFromGbk(target)));
    }

    bool showInFileManager(const std::string& path) override {
        const QFileInfo file(qtFromGbk(path));
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(file.absoluteFilePath()).toString()} << QString();
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absolutePath()));
    }

    bool restrictToFirstProcessor() override { return ::restrictToFirstProcessor(); }

    // Interactive, so the session manager may ask the user for permission; the answer comes later and
    // nobody waits for it.
    bool powerOff() override {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PowerOff"));
        call << true;
        return QDBusConnection::systemBus().send(call);
    }
    void beep() override { QApplication::beep(); }
};

QMessageBox::Icon boxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::None:
        return QMessageBox::NoIcon;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    }
    return QMessageBox::NoIcon;
}

QString boxTitle(const std::string& title) {
    return qtFromGbk(title.empty() ? defaultMessageTitle() : title);
}

// The button the box answered with.
int execMessageBox(const std::string& text, const std::string& title, MessageIcon icon,
                   QMessageBox::StandardButtons buttons) {
    QMessageBox box(boxIcon(icon), boxTitle(title), qtFromGbk(text), buttons);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    return box.exec();
}

// "Name|*.a;*.b|Name|*.*" as Qt writes it: "Name (*.a *.b);;Name (*.*)".
QString qtFileFilter(const std::string& filter) {
    const QStringList parts = qtFromGbk(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters.append(parts[i] + QLatin1String(" (") +
                       QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')'));
    return filters.join(QLatin1String(";;"));
}

std::vector<std::string> runFileDialog(const FileDialogRequest& request, QFileDialog::AcceptMode mode,
                                       QFileDialog::FileMode fileMode) {
    QFileDialog dialog(nullptr, qtFromGbk(request.title), QString(), qtFileFilter(request.filter));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(fileMode);
    dialog.setDefaultSuffix(qtFromGbk(request.defaultExtension));
    if (!request.initialFile.empty())
        dialog.selectFile(qtFromGbk(request.initialFile));
    std::vector<std::string> chosen;
    if (dialog.exec() == QDialog::Accepted)
        for (const QString& file : dialog.selectedFiles())
            chosen.push_back(gbkFromQt(file));
    return chosen;
}

std::string firstOf(const std::vector<std::string>& files) {
    return files.empty() ? std::string() : files.front();
}

class QtPrompts final : public Prompts {
public:
    void showMessage(const std::string& text, const std::string& title, MessageIcon icon) override {
        execMessageBox(text, title, icon, QMessageBox::Ok);
    }

    bool askYesNo(const std::string& text, const std::string& title) override {
        return execMessageBox(text, title, MessageIcon::None, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    }

    bool askOkCancel(const std::string& text, const std::string& title, MessageIcon icon) override {
        return execMessageBox(text, title, icon, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    }

    std::string chooseFolder(const std::string& initialFolder, const std::string& title,
                             bool includeFiles) override {
        QFileDialog dialog(nullptr, qtFromGbk(title), qtFromGbk(initialFolder));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, !includeFiles);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return gbkFromQt(dialog.selectedFiles().constFirst());
    }

    std::string chooseFileToOpen(const FileDialogRequest& request) override {
        return firstOf(runFileDialog(request, QFileDialog::AcceptOpen, QFileDialog::ExistingFile));
    }

    std::vector<std::string> chooseFilesToOpen(const FileDialogRequest& request) override {
        return runFileDialog(request, QFileDialog::AcceptOpen, QFileDialog::ExistingFiles);
    }

    std::string chooseFileToSave(const FileDialogRequest& request) override {
        return firstOf(runFileDialog(request, QFileDialog::AcceptSave, QFileDialog::AnyFile));
    }

    void setClipboardText(const std::string& text) override {
        QGuiApplication::clipboard()->setText(qtFromGbk(text));
    }

    std::optional<std::string> clipboardText() override {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (!data || !data->hasText())
            return std::nullopt;
        return gbkFromQt(data->text());
    }
};

void processQtEvents() {
    QCoreApplication::processEvents();
}

// The application's own modifier state, read anew each time (the key may be released between two asks).
bool isQtKeyHeld(int virtualKey) {
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    switch (virtualKey) {
    case kShiftKey:
        return held.testFlag(Qt::ShiftModifier);
    default:
        return false;
    }
}

// Until the time is up, each event is handled as it arrives. Not a nested event loop: one that ends at once
// after the application was told to quit would make every wait return early.
void waitForQtEvents(int milliseconds) {
    bool due = false;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&due] { due = true; });
    timer.start(milliseconds);
    while (!due)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void runOnQtUiThread(const std::function<void()>& routine) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&routine] { routine(); }, Qt::BlockingQueuedConnection);
}

} // namespace

void installQtPlatform() {
    static QtSystemActions actions;
    static QtPrompts qtPrompts;
    setSystemActions(&actions);
    setPrompts(&qtPrompts);
    installEventPump(processQtEvents);
    installEventWait(waitForQtEvents);
    installUiThreadRunner(runOnQtUiThread);
    installKeyState(isQtKeyHeld);
}
