// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/SettingsCommand.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <system_error>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QString>

#include "backends/linux/XdgLoginItems.h"
#include "backends/posix/PosixFileSystem.h"
#include "backends/posix/XdgSettingsFolder.h"
#include "backends/qt/QtSingleInstance.h"
#include "backends/qt/QtUserDefaults.h"
#include "core/appearance/AppAppearance.h"
#include "core/localization/AppLanguage.h"
#include "core/persistence/PersistenceManager.h"
#include "models/AppState.h"
#include "models/TextLookup.h"
#include "platform/ImmediateFileSaver.h"
#include "platform/Log.h"

namespace corvel::desktop {

namespace {

// Thirty seconds, the longest the command blocks while the running copy does its work.
constexpr int busAnswerMilliseconds = 30000;

// The words of the central state's derived texts; nothing here shows them.
class EnglishTexts final : public TextLookup {
  public:
    // Hands the key back as the text, so no translations need to be loaded.
    std::string text(std::string_view key) const override { return std::string(key); }
};

// Writes each save at once and remembers the last failure, so the command's status tells.
class ReportingSaver final : public FileSaver {
  public:
    explicit ReportingSaver(FileSystem& files) : inner_(files) {}
    void noteStored(const std::filesystem::path& path, std::string_view bytes) override {
        inner_.noteStored(path, bytes);
    }
    void save(const std::filesystem::path& path, std::string bytes,
              FailureHandler failed) override {
        // The wrapped handler notes the error and then calls the caller's own handler, if there is
        // one. It captures this, so the saver must outlive the saves it passes on.
        inner_.save(path, std::move(bytes),
                    [this, failed = std::move(failed)](const std::string& error) {
                        failure = error;
                        if (failed) failed(error);
                    });
    }
    void flush() override { inner_.flush(); }

    // Empty until a save fails. A later save that succeeds does not clear it.
    std::optional<std::string> failure;

  private:
    ImmediateFileSaver inner_;
};

// The running Corvel's answer; none when no Corvel is on the session bus.
std::optional<Status> throughRunningCopy(SettingsOperation operation,
                                         const std::filesystem::path& file) {
    // No value lets the caller work on the settings file itself. A Status, even a failed one,
    // means that a running copy was found, and then the file must be left to that copy.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::nullopt;
    QDBusConnectionInterface* names = bus.interface();
    const QString service = QString::fromLatin1(SessionBusService::serviceName);
    // If the bus cannot answer the question, value() is false and the copy counts as not running.
    if (names == nullptr || !names->isServiceRegistered(service).value()) return std::nullopt;
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, QString::fromLatin1(SessionBusService::objectPath),
                                       QString::fromLatin1(SessionBusService::interfaceName),
                                       QString::fromLatin1(operation == SettingsOperation::exportTo
                                                               ? SessionBusService::exportMethod
                                                               : SessionBusService::importMethod));
    call << QString::fromStdString(file.string());
    // Blocks without an event loop. A timeout comes back as an error message and ends in the last
    // return below.
    const QDBusMessage reply = bus.call(call, QDBus::Block, busAnswerMilliseconds);
    if (reply.type() == QDBusMessage::ReplyMessage) return Status::success();
    const QString error = reply.errorName();
    // The service name is taken, but its owner does not know this call. These three errors become
    // advice the user can act on; other errors keep the text of the reply.
    if (error == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
        error == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface") ||
        error == QLatin1String("org.freedesktop.DBus.Error.UnknownObject")) {
        return Status::failure(
            "The running Corvel cannot export or import settings from the command line: use "
            "its Preferences page, or quit it and try again.");
    }
    return Status::failure(reply.errorMessage().toStdString());
}

// No Corvel runs: the settings file itself, through the objects the program reads it with.
Status directly(SettingsOperation operation, const std::filesystem::path& file) {
    auto folder = XdgSettingsFolder::fromEnvironment();
    if (!folder) return Status::failure("There is no home folder to keep settings in.");
    // Comes before the objects below open anything in the folder, so they find it as the migration
    // leaves it.
    for (const std::string& line : folder->migrateLegacyFolders())
        Log::line(line);
    PosixFileSystem files(std::nullopt, folder->folder());
    // The same file that DesktopPlatform gives its preferences, so language and appearance are
    // read and written where the desktop program keeps them.
    QtUserDefaults defaults(QString::fromStdString(
        (folder->folder() / XdgSettingsFolder::preferencesFileName).string()));
    // The order of these locals matters: they are destroyed in reverse, so transfer and state go
    // before the saver, texts and files they were given.
    XdgLoginItems loginItems(
        files, XdgLoginItems::defaultAutostartDirectory().value_or(".config/autostart"),
        XdgLoginItems::currentExecutable());
    const EnglishTexts texts;
    ReportingSaver saver(files);
    // A profile starts where the desktop program starts it.
    AppState state(std::make_unique<PersistenceManager>(files, saver), loginItems, texts,
                   DeviceProfile::defaultsFor(ProfileDefaults::linuxDesktop()));
    AppLanguage language(defaults);
    AppAppearance appearance(defaults);
    SettingsTransfer transfer(state, language, appearance, files);
    Status result = transferSettings(transfer, operation, file);
    // An import can succeed in memory while the write behind it fails. That error reaches only the
    // saver's handler, so it is fetched from there; otherwise the command would report success
    // with nothing stored.
    if (result.ok() && operation == SettingsOperation::importFrom && saver.failure) {
        result = Status::failure(
            "The settings were read, but the settings file could not be "
            "written: " +
            *saver.failure);
    }
    return result;
}

}  // namespace

// Used for the settings opened directly; an operation other than exportTo is taken as an import.
Status transferSettings(SettingsTransfer& transfer, SettingsOperation operation,
                        const std::filesystem::path& file) {
    return operation == SettingsOperation::exportTo ? transfer.exportTo(file)
                                                    : transfer.importFrom(file);
}

// Asks the running copy first and touches the settings file only when there is none and this
// process claims the single instance. Returns 0 on success and 1 on any failure, with the reason
// on stderr.
int runSettingsCommand(int& argc, char** argv, SettingsOperation operation,
                       const std::string& file) {
    std::error_code error;
    // The running copy has a working directory of its own, so a relative name would mean another
    // place there.
    const std::filesystem::path path = std::filesystem::absolute(file, error);
    if (error) {
        std::fprintf(stderr, "corvel: %s: %s\n", file.c_str(), error.message().c_str());
        return 1;
    }
    // Qt's bus calls and the instance claim below need an application object. The core one does
    // without a display, so the command also works from a plain console.
    QCoreApplication application(argc, argv);
    const bool exporting = operation == SettingsOperation::exportTo;

    std::optional<Status> result = throughRunningCopy(operation, path);
    if (result && result->ok()) {
        std::printf(exporting ? "The running Corvel exported its settings to %s.\n"
                              : "The running Corvel imported the settings from %s.\n",
                    path.c_str());
    }
    if (!result) {
        // Nobody else may start on the settings file while it is read and written here.
        QtSingleInstance instance;
        // The claim comes before directly(), and instance stays alive until this block ends, so a
        // second copy is kept out for the whole transfer.
        switch (instance.claim()) {
            case QtSingleInstance::Role::primary:
                result = directly(operation, path);
                break;
            // Another copy holds the claim although the bus did not show it. The file is left
            // alone, since that copy could write its own settings over an import.
            case QtSingleInstance::Role::secondary:
                result = Status::failure(
                    "Corvel is running but offers no control service on the session bus, so "
                    "it cannot be reached from here. Its settings window is open: use Export "
                    "settings… or Import settings… on its Preferences page.");
                break;
        }
    }
    // Holds a value by now: either the running copy answered or the switch filled it in.
    if (!result->ok()) {
        std::fprintf(stderr, "corvel: %s\n", result->error.c_str());
        return 1;
    }
    // The success message may still be in the buffer, so a failed write to stdout is noticed here
    // and gives 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace corvel::desktop
