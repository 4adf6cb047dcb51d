#pragma once
// The template designer: the page with its bands on a canvas, objects that are dragged,
// resized (bottom-right corner), snapped to a 1 mm grid and aligned; a property panel for the
// selected object, band or (nothing selected) the page; a tree of the data sets' fields, the
// variables and the system values to drop onto bands; undo and redo. Its file commands:
// open a .fr3 file into the designer (validated first; the stored key is kept, so saving
// replaces the stored template), save (into the database), save as (a file only). It never
// creates a new template: new templates come from the print dialog.
#include "report/RptTemplate.h"
#include "ui/windows/aFrm.h"

#include <functional>

class QAction;
class QFormLayout;
class QGraphicsScene;
class QGraphicsView;
class QScrollArea;
class QTreeWidget;
class QUndoStack;
class TRep;
class TRptDesignCanvas;

// What is selected: a band, or an object of a band (object -1: the band itself).
struct TRptSelection {
    int band = -1;
    int object = -1;
    bool operator==(const TRptSelection &o) const { return band == o.band && object == o.object; }
};

class TRptDesignerFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TRptDesignerFrm(TRep &rep, QWidget *parent = nullptr);
    ~TRptDesignerFrm() override;

    const TRptTemplate &Template() const { return m_tpl; }
    QUndoStack *UndoStack() const { return m_undo; }
    bool Modified() const;

    // Every change goes through here: one undo step named by the caption.
    void Change(const QString &caption, const std::function<void(TRptTemplate &)> &edit);
    // Replaces the template without an undo step (after opening a file: a fresh start).
    void ResetTemplate(const TRptTemplate &t);

    QList<TRptSelection> Selection() const;
    void Select(const QList<TRptSelection> &sel);

    // Adds an object of a type to a band at a place (mm within the band); selects it.
    void AddObject(int band, TRptObjectType type, double x, double y, const QString &text = QString());
    void AddBand(TRptBandType type);
    void DeleteSelection();
    enum class TAlign { Left, Right, Top, Bottom, SameWidth, SameHeight };
    void AlignSelection(TAlign how);
    void Nudge(double dx, double dy);

    // The file commands. OpenFile loads a validated template (a foreign or broken file gives a
    // message and changes nothing); returns whether it loaded.
    bool OpenFile(const QString &fileName);
    bool SaveClick();
    bool SaveAsFile(const QString &fileName);
    void PreviewClick();

    bool SnapToGrid() const { return m_snap; }
    void SetSnapToGrid(bool on) { m_snap = on; }
    double Snap(double mm) const;

    QTreeWidget *FieldTree() const { return m_tree; }
    QGraphicsScene *Scene() const;
    TRptDesignCanvas *Canvas() const { return m_canvas; }

    // File dialogs (replaceable for tests): an open dialog and a save dialog with the filter
    // "Fr3文件 (*.Fr3);;所有文件 (*)"; "" when cancelled.
    static std::function<QString(QWidget *parent, const QString &filter)> ChooseOpenFile;
    static std::function<QString(QWidget *parent, const QString &filter, const QString &suffix)> ChooseSaveFile;
    static const QString FileFilter;

    // Scene units per millimetre.
    static constexpr double Scale = 4.0;

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    friend class TRptDesignCanvas;
    void rebuild();
    void rebuildProperties();
    void fillFieldTree();
    bool askSaveBeforeClose();
    void buildPageProperties(QFormLayout *form);
    void buildBandProperties(QFormLayout *form, int band);
    void buildObjectProperties(QFormLayout *form, int band, int object);

    TRep &m_rep;
    TRptTemplate m_tpl;
    QUndoStack *m_undo;
    TRptDesignCanvas *m_canvas;
    QScrollArea *m_propScroll;
    QWidget *m_props = nullptr;
    QTreeWidget *m_tree;
    QList<TRptSelection> m_selection;
    bool m_snap = true;
    bool m_rebuilding = false;
    bool m_closing = false;
};
