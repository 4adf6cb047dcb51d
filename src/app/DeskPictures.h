#pragma once
// The pictures of the navigation desk, folder "a" next to the program: for each button code a
// normal picture "<code>A" and a hover picture "<code>B" (JPEG files without extension), the page
// titles "901" and "902", and the banner and bottom pictures. The build draws them with this
// generator (orgbook-cli desk-pictures DIR), so they always match the captions below.
#include <QImage>
#include <QList>
#include <QString>

struct TDeskPicture {
    QString code;      // file name stem
    QString caption;   // drawn text
    QSize size;
    int kind;          // 0 module button, 1 page button, 2 exit, 3 page title, 4 banner, 5 bottom
    QColor colour;
};

const QList<TDeskPicture> &DeskPictures();
// Draws one picture (hover = the "B" variant of a button).
QImage DrawDeskPicture(const TDeskPicture &pic, bool hover);
// The module's emblem alone, black on white (each module has its own).
QImage DrawDeskEmblem(const QString &code);
// Writes every picture into dir; false with the reason when a file cannot be written.
bool GenerateDeskPictures(const QString &dir, QString *error);
