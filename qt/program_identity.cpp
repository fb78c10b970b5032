#include "program_identity.h"

#include "identity.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QString>

#include <cstdio>

namespace varo {

namespace {

QString fromAscii(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// One PNG per size, embedded by qt/CMakeLists.txt from the installed icons.
QIcon windowIcon() {
    QIcon icon;
    for (const int size : identity::WindowIconSizes) {
        const QString file = QStringLiteral(":/icons/%1x%1/apps/%2.png")
                                 .arg(size)
                                 .arg(fromAscii(identity::ApplicationId));
        // A named format and no guessing; otherwise the toolkit loads every
        // image plugin it has (libjpeg among them) to ask which reads PNG.
        QImageReader reader(file, "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (image.isNull())
            std::fprintf(stderr, "%.*s: the window icon %s cannot be read: %s\n",
                         static_cast<int>(identity::ExecutableName.size()),
                         identity::ExecutableName.data(), qPrintable(file),
                         qPrintable(reader.errorString()));
        else
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace

void applyProgramIdentity() {
    QApplication::setApplicationVersion(fromAscii(identity::Version));
    QGuiApplication::setDesktopFileName(fromAscii(identity::ApplicationId));
    const QIcon icon = windowIcon();
    if (icon.availableSizes().isEmpty()) {
        std::fprintf(stderr, "%.*s: the window icon is missing from the program's resources\n",
                     static_cast<int>(identity::ExecutableName.size()),
                     identity::ExecutableName.data());
    }
    QApplication::setWindowIcon(icon);
}

} // namespace varo
