/*
 * Turns the display block into a 132 x 68 matrix of ink and background flags, paints that matrix
 * into an RGB image in two colours, and writes the image as BMP through SaveWholeFile; each step
 * takes the previous one's result.
 */
#include "ScreenPicture.h"

#include <QImageWriter>

ScreenMatrix BuildScreenMatrix(std::span<const uint8_t, kScreenBlockSize> block)
{
    ScreenMatrix m{};
    // The frame sits on the outermost rows and columns, so a picture of an empty display
    // still shows where the display ends.
    for (int x = 0; x < kPictureWidth; ++x)
        for (int y = 0; y < kPictureHeight; ++y)
            m[x][y] = (x == 0 || y == 0 || x == kPictureWidth - 1 || y == kPictureHeight - 1) ? 1 : 0;
    // Only the 1024 even bytes are read: k = 300 gives page 2, column 44, so its eight bits land
    // in bitmap column 46, rows 18 to 25.
    for (std::size_t k = 0; k < kScreenBlockSize / 2; ++k) {
        const uint8_t v = block[2 * k]; // low byte of word k
        const std::size_t page = k / 128;
        const std::size_t column = k % 128;
        for (int b = 0; b < 8; ++b)
            m[kDisplayOffset + column][kDisplayOffset + 8 * page + std::size_t(b)] = uint8_t((v >> b) & 1);
    }
    return m;
}

QImage PaintScreenMatrix(const ScreenMatrix& matrix, QColor ink, QColor background)
{
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    const QRgb inkRgb = ink.rgb();
    const QRgb backgroundRgb = background.rgb();
    for (int x = 0; x < kPictureWidth; ++x)
        for (int y = 0; y < kPictureHeight; ++y) image.setPixel(x, y, matrix[x][y] ? inkRgb : backgroundRgb);
    return image;
}

SaveResult SaveScreenPicture(const QImage& picture, const QString& path)
{
    return SaveWholeFile(path, [&picture](SaveSink& out) {
        QImageWriter writer(&out, "bmp");
        if (writer.write(picture)) return true;
        // The writer's error text goes to the sink before false is returned.
        out.fail(writer.errorString());
        return false;
    });
}
