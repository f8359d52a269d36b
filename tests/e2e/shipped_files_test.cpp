// The pictures the program loads at run time must be readable by the same Qt readers the window
// uses: the pointers from the program folder, the window icon from the executable's resources.
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

const QString programFolder = QStringLiteral(STAMPWELL_PROGRAM_DIR);

struct PointerFile {
    const char* name;
    const char* testName;
};

void PrintTo(const PointerFile& file, std::ostream* os) { *os << file.name; }

int countPixels(const QImage& image, bool opaque) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((qAlpha(image.pixel(x, y)) == 255) == opaque) ++count;
    return count;
}

class PointerFileTest : public ::testing::TestWithParam<PointerFile> {};

TEST_P(PointerFileTest, LoadsAsA32PixelPointerWithTransparentSurround) {
    const QString path = programFolder + "/" + GetParam().name;
    ASSERT_TRUE(QFile::exists(path)) << path.toStdString();

    // Cursor files are read by the icon reader too.
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), "ico");
    const QPixmap pixmap(path);
    ASSERT_FALSE(pixmap.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(pixmap.size(), QSize(32, 32));
    EXPECT_TRUE(pixmap.hasAlphaChannel());

    const QImage image = pixmap.toImage();
    EXPECT_GT(countPixels(image, true), 60) << "the drawing is missing";
    EXPECT_GT(countPixels(image, false), 200) << "the pointer has no transparent surround";

    const QCursor cursor(pixmap);
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32));
}

INSTANTIATE_TEST_SUITE_P(ProgramFolder, PointerFileTest,
                         ::testing::Values(PointerFile{"HAND-M.CUR", "hand"}, PointerFile{"drag.ico", "drag"}),
                         [](const auto& info) { return std::string(info.param.testName); });

// Qt does not hand out a cursor file's hot spot, so whoever builds the QCursor passes it; it must
// sit on the drawn fingertip, not on a transparent pixel where clicks would seem to miss.
TEST(HandPointer, HotSpotLiesOnTheDrawing) {
    QFile file(programFolder + "/HAND-M.CUR");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.read(14);
    ASSERT_EQ(bytes.size(), 14);
    const auto u16 = [&](int at) { return int(uchar(bytes[at])) | int(uchar(bytes[at + 1])) << 8; };
    ASSERT_EQ(u16(2), 2) << "not a cursor file";
    const QPoint hotSpot(u16(10), u16(12));

    const QImage image(programFolder + "/HAND-M.CUR");
    ASSERT_TRUE(image.rect().contains(hotSpot));
    EXPECT_EQ(qAlpha(image.pixel(hotSpot)), 255);
    EXPECT_LT(hotSpot.y(), 4) << "a hand pointer clicks with its fingertip at the top";
}

TEST(WindowIcon, EverySizeIsInTheResources) {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString path = QString(":/stampwell/icons/stampwell-%1.png").arg(size);
        const QImage image(path);
        ASSERT_FALSE(image.isNull()) << path.toStdString();
        EXPECT_EQ(image.size(), QSize(size, size)) << path.toStdString();
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "rounded corners stay transparent";
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255);
        icon.addFile(path);
    }
    EXPECT_EQ(icon.pixmap(32, 32).size(), QSize(32, 32));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
