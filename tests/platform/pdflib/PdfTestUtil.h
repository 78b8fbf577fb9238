#pragma once
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QTemporaryDir>

#include <string>
#include <thread>

#include <gtest/gtest.h>

// Bounding box of the pixels for which `pick` holds; an empty QRect when none.
template <class Pick>
QRect pixelBounds(const QImage &img, Pick pick)
{
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (pick(img.pixel(x, y))) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

// Data in the zlib format, as /FlateDecode streams hold it.
inline std::string deflated(const std::string &s)
{
    return qCompress(QByteArray::fromStdString(s), 6).mid(4).toStdString();  // past Qt's length prefix
}

// The samples of a side x side picture of 8-bit red, green and blue, of colours that
// change from pixel to pixel (no run of them alike).
inline std::string imageBytes(int side)
{
    std::string data;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            data += char((x * 37 + y * 11) & 0xFF);
            data += char(((x ^ y) * 23) & 0xFF);
            data += char((y * 53) & 0xFF);
        }
    return data;
}

inline bool isDark(QRgb p) { return qGray(p) < 128; }
inline bool isRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }
inline bool isBlue(QRgb p) { return qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60; }

template <class Pick>
int countPixels(const QImage &img, Pick pick)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += pick(img.pixel(x, y)) ? 1 : 0;
    return n;
}

class FixtureDirTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};
