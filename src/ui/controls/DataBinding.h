#pragma once
// Ties edit controls to fields of a record set's current row: criteria panels to their filter
// record, edit panels to a set. A control shows its field whenever the row changes (another
// row, a reset, a cancel); what the user types is pending until FlushEdits / Post of the set
// (or leaving the control) moves it into the row buffer.
//
//   auto *b = new TDataBinding(&where, this);
//   b->Bind(ui.EmpNameEdit, where.EmpNameFld);
//   b->Bind(ui.SignDate1, where.Signdate1Fld);      // ThxDateTimePicker: unticked = no date
//   ...  where.FlushEdits();  (the set's Search does it)
//
// Typing into a control of a row in browse state puts the row into edit state, so the value
// has a row buffer to go to. A value that does not convert (text in a number field) stays
// pending and is reported by the flush (EConvertError, shown by RunGuarded).
#include "data/records/DataSet.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <vector>

class QWidget;
class QLineEdit;
class QComboBox;
class QCheckBox;
class QSpinBox;
class QDoubleSpinBox;
class QDateEdit;
class QDateTimeEdit;
class QPlainTextEdit;
class ThxDateTimePicker;

class TDataBinding : public QObject {
    Q_OBJECT
public:
    explicit TDataBinding(TDataSet *set, QObject *parent = nullptr);
    ~TDataBinding() override;

    TDataSet *DataSet() const { return m_set; }

    // Text fields get the field's size as maximum length; empty text is an empty field.
    void Bind(QLineEdit *edit, TField *field);
    // Editable boxes bind their text, fixed lists the chosen item's text (none: empty).
    void Bind(QComboBox *box, TField *field);
    void Bind(QCheckBox *box, TField *field);
    void Bind(QSpinBox *box, TField *field);
    void Bind(QDoubleSpinBox *box, TField *field);
    // The box's minimum date stands for "no date" and shows blank.
    void Bind(QDateEdit *edit, TField *field);
    // Unticked means no date; a ticked date is a whole day unless the picker shows a time.
    void Bind(ThxDateTimePicker *picker, TField *field);
    void Bind(QPlainTextEdit *memo, TField *field);

    // Shows the row's values in every control (pending typing is dropped).
    void Reload();
    // Moves pending values into the row buffer; raises EConvertError for a value that does not
    // convert (the others are written).
    void Flush();
    bool HasPending() const;

private:
    struct Link {
        QPointer<QWidget> widget;
        TField *field = nullptr;
        bool pending = false;
        std::function<QVariant()> read;
        std::function<void(const QVariant &)> show;
    };
    void add(QWidget *w, TField *field, std::function<QVariant()> read, std::function<void(const QVariant &)> show);
    void userChanged(QWidget *w);
    void commit(QWidget *w);   // from a control's own signal: must not throw
    void write(Link &l);
    void showAll(bool force);
    Link *linkOf(QWidget *w);

    QPointer<TDataSet> m_set;
    std::vector<Link> m_links;
    bool m_loading = false;
    bool m_writing = false;
};
