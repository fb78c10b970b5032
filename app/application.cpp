#include "application.h"

#include "form1.h"
#include "jpeg_decoder.h"
#include "program_identity.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace varo {

namespace {

// Not const: the toolkit takes it as its argv[0].
char ProgramName[] = "varo-vuda-ru-vureduz";

// Until the toolkit has a display, its fatal message would end the program
// with a core dump; say instead, in one line, why no window can open.
std::string lastPlatformWarning;

void startupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QByteArray text = message.toLocal8Bit();
    if (type == QtFatalMsg) {
        const std::string reason = lastPlatformWarning.empty() ? text.toStdString() : lastPlatformWarning;
        std::fprintf(stderr, "%s: cannot open a display: %s\n", ProgramName, reason.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    const bool platform = context.category && std::string(context.category).starts_with("qt.qpa");
    if (platform && (type == QtWarningMsg || type == QtCriticalMsg)) {
        lastPlatformWarning = text.toStdString();
        return;
    }
    std::fprintf(stderr, "%s\n", text.constData());
}

} // namespace

int runApplication()
{
    // Only the program's name reaches the toolkit, never the command line.
    int toolkitArgc = 1;
    char* toolkitArgv[] = {ProgramName, nullptr};

    qInstallMessageHandler(startupMessageHandler);
    QApplication application(toolkitArgc, toolkitArgv);
    qInstallMessageHandler(nullptr);
    QApplication::setApplicationName(QString::fromLatin1(ProgramName));
    applyProgramIdentity();

    try {
        Form1 form1;
        form1.load();
        form1.show();
        return QApplication::exec();
    } catch (const PictureError& error) {
        std::fprintf(stderr, "%s: %s\n", ProgramName, error.what());
        QMessageBox::critical(nullptr, QString::fromLatin1(ProgramName),
                              QString::fromUtf8(error.what()));
        return 1;
    }
}

} // namespace varo
