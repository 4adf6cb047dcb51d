#pragma once
// The employee's photo (table photo, one JPEG per employee) and picture gallery (table
// empimages, any number of pictures, each stored in the format its extension names). Pictures
// travel as their file bytes; windows decode them with the format PictureFormatOf gives.
#include "data/records/QuerySet.h"
#include "personnel/EmpRecords.h"

// The image format of a lower-case extension with its dot (".jpg" -> "JPG"); empty for an
// extension the program cannot show.
QString PictureFormatOf(const QString &ext);
// "未知的图片格式!"
extern const QString UnknownPictureText;

// The JPEG bytes of the employee's photo; empty when there is none.
QByteArray LoadPhoto(int empId);
// Stores (inserts or updates) the photo; an empty picture deletes the row. True when exactly
// one row was written (always for a delete).
bool SavePhoto(int empId, const QByteArray &jpeg);

REmpimgs LoadImages(int empId);
// Allocates max(Id)+1 and inserts; the id goes into the record on success.
bool InsertImage(REmpimg &img);
bool UpdateImage(const REmpimg &img);
bool DeleteImage(const REmpimg &img);

// The photo and the pictures of one employee as record sets (data sources of the profile print).
class TPhotoSet : public TQuerySet {
    Q_OBJECT
public:
    explicit TPhotoSet(QObject *parent = nullptr);
    int Search(int empId);
    TField *EmpIdFld, *ExtFld, *PhotoFld;
};

class TEmpimgSet : public TQuerySet {
    Q_OBJECT
public:
    explicit TEmpimgSet(QObject *parent = nullptr);
    int Search(int empId);
    TField *IdFld, *EmpIdFld, *ExtFld, *SubjectFld, *PhotoFld;
};
