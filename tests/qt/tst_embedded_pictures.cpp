// The pictures inside the program: the same bytes as the files they were
// built from, each decodable to the size of its place, and a broken one
// reported by name instead of leaving a blank element.

#include "embedded_pictures.h"
#include "form1.h"
#include "form_description.h"
#include "picture_decoder.h"
#include "picture_faults.h"
#include "qt_design.h"

#include <QFile>
#include <QTest>

#include <optional>
#include <vector>

using namespace varo;

namespace {

// What `attempt` throws as a PictureError, or nothing where it succeeds.
template <typename Attempt> std::optional<QByteArray> pictureError(Attempt attempt) {
    // Only PictureError is caught; an exception of another type passes through to the caller. The
    // text is copied because the exception ends with its handler.
    try {
        attempt();
    } catch (const PictureError& error) {
        return QByteArray(error.what());
    }
    return std::nullopt;
}

} // namespace

// Checks the pictures in two directions: good ones by lookup, comparison with the file on disk and
// decoding, broken ones first in the decoder alone and then through the constructor of the whole
// window. A slot ending in _data fills the table for the slot of the same name, which Qt Test then
// runs once per row.
class EmbeddedPicturesTest : public QObject {
    Q_OBJECT

private slots:
    void everyElementHasItsPicture_data() {
        // QFETCH finds a column by the name of its variable, so this string and the variable in
        // the test must stay the same.
        QTest::addColumn<QString>("element");
        for (const auto& element : design::PictureElements)
            QTest::newRow(element.name.data()) << toQString(element.name);
    }

    void everyElementHasItsPicture() {
        QFETCH(QString, element);
        const EmbeddedPicture* picture = findEmbeddedPicture(element.toStdString());
        // Ends the test on an unknown element, before the pointer is used below.
        QVERIFY2(picture, qPrintable(element));

        // The folder is a string literal macro that must come from the build; it is joined to the
        // "/" at compile time.
        QFile file(QStringLiteral(VARO_PICTURE_FOLDER "/") + toQString(picture->fileName));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QByteArray onDisk = file.readAll();
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(picture->bytes.data()),
                            qsizetype(picture->bytes.size())),
                 onDisk);

        JpegDecoder decoder;
        const QImage image = decoder.decode(picture->bytes, picture->element);
        const PixelRect place = design::findPicture(picture->element)->rect.pixels();
        // The decoded size must equal the place's size exactly.
        QCOMPARE(image.size(), QSize(place.width, place.height));
        QCOMPARE(image.format(), QImage::Format_RGB32);
    }

    void badBytesAreReportedByName_data() {
        QTest::addColumn<QByteArray>("bytes");
        const EmbeddedPicture* good = findEmbeddedPicture("Image3");
        const QByteArray whole(reinterpret_cast<const char*>(good->bytes.data()),
                               qsizetype(good->bytes.size()));
        QTest::newRow("empty") << QByteArray();
        // The length is passed explicitly: 8 bytes of PNG signature and 16 zeros make 24. The
        // start of another image format must be refused like any other wrong data.
        QTest::newRow("not a JPEG") << QByteArray("\x89PNG\r\n\x1a\n0000000000000000", 24);
        // The start comes from a good picture, so the refusal has to come from what is cut off.
        QTest::newRow("header only") << whole.left(200);
    }

    void badBytesAreReportedByName() {
        QFETCH(QByteArray, bytes);
        JpegDecoder decoder;
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
        // The second argument to decode is the label that the message has to repeat.
        const auto error = pictureError(
            [&] { decoder.decode({data, std::size_t(bytes.size())}, "Image3 (board-2630.jpg)"); });
        QVERIFY2(error, "a broken picture decoded without complaint");
        // Only the opening and the closing full stop are compared, since the reason between them
        // differs with the bytes.
        QVERIFY2(error->startsWith("The picture Image3 (board-2630.jpg) cannot be shown: ") &&
                     error->endsWith('.'),
                 error->constData());
    }

    void windowRefusesToStartWithABrokenPicture_data() {
        QTest::addColumn<std::vector<EmbeddedPicture>>("pictures");
        QTest::addColumn<QByteArray>("named");
        for (const test::PictureFault& row : test::PictureFaults)
            QTest::newRow(std::string(row.name).c_str())
                << test::picturesWith(row)
                << QByteArray(row.named.data(), qsizetype(row.named.size()));
    }

    void windowRefusesToStartWithABrokenPicture() {
        QFETCH(std::vector<EmbeddedPicture>, pictures);
        QFETCH(QByteArray, named);
        // The window is neither loaded nor shown, so the refusal has to come from its constructor.
        const auto error = pictureError([&] { Form1 form(pictures); });
        QVERIFY2(error, "the window was built around a broken or missing picture");
        // For a missing or wrongly sized picture `named` is the whole sentence; for an undecodable
        // one it stops where the reason begins.
        QVERIFY2(error->startsWith(named) && error->endsWith('.'), error->constData());
    }

    // An element or a row the tables do not have is the test's own fault,
    // and is said by name, not met with an erase past the end.
    void unknownNamesAreRefusedByName() {
        // Returns the message of the refusal, or "accepted" if nothing was thrown. That word holds
        // no searched name, so the checks below then fail and print it.
        const auto refusal = [](auto attempt) -> std::string {
            try {
                attempt();
            } catch (const std::invalid_argument& error) {
                return error.what();
            }
            return "accepted";
        };
        const std::string removed = refusal([] { test::picturesWith("Image11", {}, true); });
        QVERIFY2(removed.find("Image11") != std::string::npos, removed.c_str());
        const std::string row = refusal([] { test::pictureFault("Image3 upside down"); });
        QVERIFY2(row.find("Image3 upside down") != std::string::npos, row.c_str());
    }
};

// Supplies main with an application object and runs the slots. The .moc file is included after it
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(EmbeddedPicturesTest)
#include "tst_embedded_pictures.moc"
