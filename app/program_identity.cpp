/*
 * Sets the version, desktop file name and window icon from the constants in namespace identity.
 * The icon functions need a live QApplication, and runApplication calls this before it makes its
 * form.
 */
#include "program_identity.h"

#include "identity.h"

#include <QApplication>
#include <QIcon>
#include <QString>

#include <cstdio>

namespace varo {

namespace {

// The length goes along because a string_view need not end in a null.
QString fromAscii(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// One PNG per size, embedded by app/CMakeLists.txt from the installed icons.
QIcon windowIcon() {
    QIcon icon;
    for (const int size : identity::WindowIconSizes) {
        const QString file = QStringLiteral(":/icons/%1x%1/apps/%2.png")
                                 .arg(size)
                                 .arg(fromAscii(identity::ApplicationId));
        icon.addFile(file, QSize(size, size));
    }
    return icon;
}

} // namespace

void applyProgramIdentity() {
    QApplication::setApplicationVersion(fromAscii(identity::Version));
    QGuiApplication::setDesktopFileName(fromAscii(identity::ApplicationId));
    const QIcon icon = windowIcon();
    // addFile returns no result, so the finished icon's sizes tell; an empty one brings a message
    // and start-up goes on.
    if (icon.availableSizes().isEmpty()) {
        std::fprintf(stderr, "%.*s: the window icon is missing from the program's resources\n",
                     static_cast<int>(identity::ExecutableName.size()),
                     identity::ExecutableName.data());
    }
    QApplication::setWindowIcon(icon);
}

} // namespace varo
