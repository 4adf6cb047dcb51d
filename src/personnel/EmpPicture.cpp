/*
 * Reads and writes an employee's single photo in table photo and the gallery pictures in
 * empimages, and maps file extensions to the image format names used to decode them. Saving the
 * photo, and updating or deleting a picture, each run inside WatchedWrite, which is given the
 * table, the key column and the key. A new picture gets its key from TQuerySet::InsertWithNewKey
 * and reports its insert to TRowWatch itself. LoadImages reads through TEmpimgSet and marks every
 * record Stored = -1, so callers can tell loaded pictures from ones just added. TPhotoSet and
 * TEmpimgSet open the same two tables as record sets for one employee.
 */
#include "personnel/EmpPicture.h"

#include "data/ChangeLog.h"
#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "data/records/RecordSet.h"

const QString UnknownPictureText = QStringLiteral("未知的图片格式!");

// The extension is lowered first, so ".JPG" and ".jpg" both give "JPG"; ".emf" and ".wmf" share
// "WMF". Any other text gives an empty string, including an empty extension or one without its dot
// ("jpg").
QString PictureFormatOf(const QString &ext)
{
    const QString e = ext.toLower();
    if (e == QLatin1String(".jpg") || e == QLatin1String(".jpeg"))
        return QStringLiteral("JPG");
    if (e == QLatin1String(".bmp"))
        return QStringLiteral("BMP");
    if (e == QLatin1String(".ico"))
        return QStringLiteral("ICO");
    if (e == QLatin1String(".emf") || e == QLatin1String(".wmf"))
        return QStringLiteral("WMF");
    return QString();
}

// Only a result of exactly one row counts: no row and more than one row both return empty bytes,
// the same value as "no photo".
QByteArray LoadPhoto(int empId)
{
    auto s = ScratchSet();
    s->Open(QStringLiteral("select Ext, Photo from photo where EmpId=:EmpId"), {MakeParam(QStringLiteral("EmpId"), empId)});
    if (s->RecordCount() != 1)
        return QByteArray();
    return s->FieldByName(QStringLiteral("Photo"))->AsBytes();
}

bool SavePhoto(int empId, const QByteArray &jpeg)
{
    const TDBParameters key = {MakeParam(QStringLiteral("EmpId"), empId)};
    return WatchedWrite(QStringLiteral("photo"), QStringLiteral("EmpId"), empId, [&] {
        // Empty bytes mean delete; the affected count is not checked, so this branch answers true
        // even when the employee had no photo row.
        if (jpeg.isEmpty()) {
            Session.Execute(QStringLiteral("delete from photo where EmpId=:EmpId"), key);
            return true;
        }
        // The existence check chooses between update and insert, so saving twice for one employee
        // replaces the row instead of adding a second one; Ext is always written as ".jpg".
        const bool exists = !Session.SelectValue(QStringLiteral("select EmpId from photo where EmpId=:EmpId"), key).isNull();
        const TDBParameters p = {MakeParam(QStringLiteral("EmpId"), empId), MakeParam(QStringLiteral("Ext"), QStringLiteral(".jpg"))};
        // The picture travels in its own blob parameter list next to the plain parameters; true
        // only when the insert or update touched exactly one row.
        const TxDBParameters b = {MakeBlobParam(QStringLiteral("Photo"), jpeg)};
        return Session.Execute(exists ? QStringLiteral("update photo set Ext=:Ext, Photo=:Photo where EmpId=:EmpId")
                                      : QStringLiteral("insert into photo(EmpId, Ext, Photo) values (:EmpId, :Ext, :Photo)"),
                               p, b) == 1;
    });
}

// TEmpimgSet::Search orders by Id, so the returned list keeps the gallery in ascending Id order;
// no rows gives an empty list.
REmpimgs LoadImages(int empId)
{
    TEmpimgSet s;
    s.Search(empId);
    REmpimgs out;
    for (int r = 0; r < s.RecordCount(); ++r) {
        s.MoveTo(r);
        REmpimg img;
        img.Id = s.IdFld->AsInteger();
        img.EmpId = s.EmpIdFld->AsInteger();
        img.Ext = s.ExtFld->AsString();
        img.Subject = s.SubjectFld->AsString();
        img.Picture = s.PhotoFld->AsBytes();
        img.Stored = -1;
        out.append(img);
    }
    return out;
}

namespace {
// Holds the columns common to insert and update; each caller appends Id itself, and the Photo
// bytes go separately as a blob parameter.
TDBParameters imageParams(const REmpimg &img)
{
    return {MakeParam(QStringLiteral("EmpId"), img.EmpId), MakeParam(QStringLiteral("Subject"), img.Subject),
            MakeParam(QStringLiteral("Ext"), img.Ext)};
}
} // namespace

bool InsertImage(REmpimg &img)
{
    // InsertWithNewKey hands the lambda a new key and expects the affected count back; the insert
    // is reported to TRowWatch only when exactly one row was written.
    const int id = TQuerySet::InsertWithNewKey(QStringLiteral("empimages"), QStringLiteral("Id"), [&](int key) {
        TDBParameters p = imageParams(img);
        p.append(MakeParam(QStringLiteral("Id"), key));
        const int n = Session.Execute(QStringLiteral("insert into empimages(EmpId, Subject, Ext, Photo, Id)values(:EmpId, :Subject, :Ext, :Photo, :Id)"),
                                      p, {MakeBlobParam(QStringLiteral("Photo"), img.Picture)});
        if (n == 1)
            TRowWatch::Inserted(QStringLiteral("empimages"), QStringLiteral("Id"), key);
        return n;
    });
    // A result of 0 means no row was stored, and img.Id keeps its old value. Example: with stored
    // Ids 3 and 7 the key is 8, and img.Id becomes 8.
    if (id == 0)
        return false;
    img.Id = id;
    return true;
}

// Every column is rewritten from the record, EmpId included; true only when exactly one row has
// img.Id, so a picture never inserted (Id 0) gives false.
bool UpdateImage(const REmpimg &img)
{
    TDBParameters p = imageParams(img);
    p.append(MakeParam(QStringLiteral("Id"), img.Id));
    return WatchedWrite(QStringLiteral("empimages"), QStringLiteral("Id"), img.Id, [&] {
        return Session.Execute(QStringLiteral("update empimages set EmpId=:EmpId, Subject=:Subject, Ext=:Ext, Photo=:Photo where Id=:Id"),
                               p, {MakeBlobParam(QStringLiteral("Photo"), img.Picture)}) == 1;
    });
}

// Deletes by Id alone; the EmpId in the record is not consulted.
bool DeleteImage(const REmpimg &img)
{
    return WatchedWrite(QStringLiteral("empimages"), QStringLiteral("Id"), img.Id, [&] {
        return Session.Execute(QStringLiteral("delete from empimages where Id=:Id"), {MakeParam(QStringLiteral("Id"), img.Id)}) == 1;
    });
}

// A record set over table photo whose fields match the columns that SavePhoto writes.
TPhotoSet::TPhotoSet(QObject *parent) : TQuerySet(parent)
{
    SetName(QStringLiteral("Photo"));
    EmpIdFld = AddField(ftInteger, QStringLiteral("EmpId"));
    ExtFld = AddField(ftWideString, QStringLiteral("Ext"), 10);
    PhotoFld = AddField(ftBlob, QStringLiteral("Photo"));
}

int TPhotoSet::Search(int empId)
{
    return Open(QStringLiteral("select * from photo where EmpId=:EmpId"), {MakeParam(QStringLiteral("EmpId"), empId)});
}

// The Ext field is declared 50 long here but 10 in TPhotoSet; Subject is 30.
TEmpimgSet::TEmpimgSet(QObject *parent) : TQuerySet(parent)
{
    SetName(QStringLiteral("Empimg"));
    IdFld = AddField(ftInteger, QStringLiteral("Id"));
    EmpIdFld = AddField(ftInteger, QStringLiteral("EmpId"));
    ExtFld = AddField(ftWideString, QStringLiteral("Ext"), 50);
    SubjectFld = AddField(ftWideString, QStringLiteral("Subject"), 30);
    PhotoFld = AddField(ftBlob, QStringLiteral("Photo"));
}

int TEmpimgSet::Search(int empId)
{
    return Open(QStringLiteral("select * from empimages where EmpId=:EmpId order by Id"), {MakeParam(QStringLiteral("EmpId"), empId)});
}
