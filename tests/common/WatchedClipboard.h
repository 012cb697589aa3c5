// A picture on the system clipboard that notes the cursor each time a command reads it, so a
// test sees whether the busy cursor shows while the picture is read.
#pragma once

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <vector>

#include "toolkit/widgets/Application.h"

class TWatchedPicture : public QMimeData {
public:
    // Picture null: the clipboard says it holds a picture, but it cannot be read.
    TWatchedPicture(QImage Picture, std::vector<TCursor>& Seen) : FPicture(std::move(Picture)), FSeen(Seen) {}

    // Puts a picture on the clipboard (which owns it from then on).
    static void Copy(QImage Picture, std::vector<TCursor>& Seen) {
        QGuiApplication::clipboard()->setMimeData(new TWatchedPicture(std::move(Picture), Seen));
    }

    QStringList formats() const override { return {QStringLiteral("application/x-qt-image")}; }
    bool hasFormat(const QString& Format) const override { return formats().contains(Format); }

protected:
    QVariant retrieveData(const QString& Format, QMetaType) const override {
        if (!hasFormat(Format)) return {};
        FSeen.push_back(Screen->GetCursor());
        return FPicture.isNull() ? QVariant() : QVariant(FPicture);
    }

private:
    QImage FPicture;
    std::vector<TCursor>& FSeen;
};

// A picture of Width x Height in one colour, as another program would copy it.
inline QImage CopiedPicture(int Width, int Height, QRgb Color) {
    QImage picture(Width, Height, QImage::Format_RGB32);
    picture.fill(Color);
    return picture;
}
