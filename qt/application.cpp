#include "application.h"

#include "form1.h"
#include "identity.h"
#include "picture_decoder.h"
#include "program_identity.h"
#include "work_area.h"

#include <QApplication>
#include <QMessageBox>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace varo {

namespace {

// Not const: the toolkit takes it as its argv[0].
std::array<char, identity::ExecutableName.size() + 1> ProgramName = [] {
    std::array<char, identity::ExecutableName.size() + 1> name{};
    std::ranges::copy(identity::ExecutableName, name.begin());
    return name;
}();

// Until the toolkit has a display, its fatal message would end the program
// with a core dump; say instead, in one line, why no window can open.
std::string lastPlatformWarning;
// Platform plugins that fail to connect (Wayland's) say why without a
// category, as a critical message.
std::string firstCriticalMessage;
// Said before the display opened; printed only once it has.
std::vector<std::string> heldBackMessages;

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

void startupMessageHandler(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    const QByteArray text = message.toLocal8Bit();
    if (type == QtFatalMsg) {
        // Qt's own fatal text spans several lines and lists its plugins.
        std::string reason = firstLine(!lastPlatformWarning.empty()    ? lastPlatformWarning
                                       : !firstCriticalMessage.empty() ? firstCriticalMessage
                                                                       : text.toStdString());
        // With no display name Qt's reason ends in a blank; say why.
        if (reason.ends_with(' ') && !std::getenv("DISPLAY"))
            reason += "(DISPLAY is not set)";
        // Wayland's reason names only its library call; say what is missing.
        if (reason.find("wl_display") != std::string::npos) {
            const char* socket = std::getenv("WAYLAND_DISPLAY");
            reason += socket ? std::string(": no Wayland compositor answers at ") + socket
                             : std::string(": no Wayland compositor is running");
        }
        std::fprintf(stderr, "%s: cannot open a display: %s\n", ProgramName.data(), reason.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    const bool platform = context.category && std::string(context.category).starts_with("qt.qpa");
    if (platform && lastPlatformWarning.empty() && (type == QtWarningMsg || type == QtCriticalMsg))
        lastPlatformWarning = text.toStdString();
    if (type == QtCriticalMsg && firstCriticalMessage.empty())
        firstCriticalMessage = text.toStdString();
    heldBackMessages.push_back(text.toStdString());
}

// Where libdbus finds the session bus: the variable, else the socket "bus"
// in the user's runtime folder (a systemd user session's).
bool sessionBusGiven() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return true;
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    struct stat socketStatus{};
    return runtimeDir && *runtimeDir &&
           stat((std::string(runtimeDir) + "/bus").c_str(), &socketStatus) == 0 &&
           S_ISSOCK(socketStatus.st_mode);
}

// With no session bus given, libdbus would start one for the toolkit's
// accessibility bridge (dbus-launch --autolaunch): a dbus-daemon left running
// after the window closes and a file under ~/.dbus. An address of no known
// transport makes every connection fail at once instead; no screen reader
// runs without a session bus anyway.
void startNoSessionBus() {
    if (!sessionBusGiven())
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

// Said on the terminal and in a message box; returns the exit status 1.
int reportFailure(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", ProgramName.data(), message.c_str());
    QMessageBox::critical(nullptr, QString::fromLatin1(ProgramName.data()),
                          QString::fromStdString(message));
    return 1;
}

} // namespace

int runApplication() {
    startNoSessionBus();
    // Only the program's name reaches the toolkit, never the command line.
    int toolkitArgc = 1;
    char* toolkitArgv[] = {ProgramName.data(), nullptr};

    qInstallMessageHandler(startupMessageHandler);
    QApplication application(toolkitArgc, toolkitArgv);
    qInstallMessageHandler(nullptr);
    for (const std::string& text : heldBackMessages)
        std::fprintf(stderr, "%s\n", text.c_str());
    QApplication::setApplicationName(QString::fromLatin1(ProgramName.data()));
    applyProgramIdentity();

    try {
        Form1 form1;
        form1.load();
        showInsideWorkArea(form1);
        return QApplication::exec();
    } catch (const PictureError& error) {
        return reportFailure(error.what());
    }
}

} // namespace varo
