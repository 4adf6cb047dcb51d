/*
 * Edits a report template in a window made of a field tree, a graphics canvas of bands and
 * objects, and a properties panel. The designer owns the working copy m_tpl. Every edit goes
 * through Change, which pushes before and after snapshots onto a QUndoStack; their apply callback
 * replaces m_tpl, drops stale selections and rebuilds the scene from scratch. Canvas items
 * therefore carry only band and object indexes and are destroyed by each rebuild, which is why
 * mouse and drop handlers queue their edits. The selection is a list of (band, object) pairs,
 * where object -1 means a whole band, and the properties panel is rebuilt from it; Save hands
 * m_tpl to TRep, while Open and Save As use the template's XML form.
 */
#include "report/forms/RptDesignerFrm.h"

#include "data/ActionGuard.h"
#include "data/hxLib.h"
#include "data/records/DataSet.h"
#include "data/records/FieldDef.h"
#include "report/RptBarcode.h"
#include "report/RptEngine.h"
#include "report/forms/RptPreviewFrm.h"
#include "report/hxRep.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSaveFile>
#include <QScrollArea>
#include <QSplitter>
#include <QStyleOptionGraphicsItem>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Factor from template millimetres to scene units: every x, y, w and h is multiplied by it for
// drawing and divided by it when read back from the canvas.
constexpr double S = TRptDesignerFrm::Scale;
constexpr double kBandGap = 18;          // scene units above each band for its caption
// Horizontal offset of the bands in the scene; at 0 they start at the scene origin.
constexpr double kGutter = 0;
// Private drag format shared by the field tree, which produces it, and the band items, the only
// drop target. The payload is the expression text as UTF-8.
const char *const kFieldMime = "application/x-orgbook-report-expression";

// One undo step: the whole template before and after (templates are small).
class TSnapshotCommand : public QUndoCommand {
public:
    // Holds full copies of the template before and after an edit. QUndoStack::push calls redo() at
    // once, so pushing a command is also what applies the edit.
    TSnapshotCommand(const QString &caption, TRptTemplate before, TRptTemplate after,
                     std::function<void(const TRptTemplate &)> apply)
        : QUndoCommand(caption), m_before(std::move(before)), m_after(std::move(after)), m_apply(std::move(apply)) {}
    void undo() override { m_apply(m_before); }
    void redo() override { m_apply(m_after); }
private:
    TRptTemplate m_before, m_after;
    std::function<void(const TRptTemplate &)> m_apply;
};

// Caption for the insert menu, the undo texts and the properties heading; a value outside the enum
// gives an empty string.
QString objectCaption(TRptObjectType t)
{
    switch (t) {
    case TRptObjectType::Text: return QStringLiteral("文本");
    case TRptObjectType::Picture: return QStringLiteral("图片");
    case TRptObjectType::Line: return QStringLiteral("线条");
    case TRptObjectType::Rect: return QStringLiteral("矩形");
    case TRptObjectType::Barcode: return QStringLiteral("条码");
    }
    return QString();
}

} // namespace

// ---- canvas items ------------------------------------------------------------------------------

// An object on a band: moves and resizes with the mouse; the designer takes the new geometry
// when the mouse is released.
class TRptObjectItem : public QGraphicsRectItem {
public:
    // Geometry is in the parent band's coordinates. The rect is at least 2 scene units each way so
    // a flat line (h 0) can still be hit, and Z 1 keeps objects above their band.
    TRptObjectItem(TRptDesignerFrm &frm, int band, int index, const TRptObject &o, QGraphicsItem *parent)
        : QGraphicsRectItem(0, 0, qMax(o.w * S, 2.0), qMax(o.h * S, 2.0), parent), m_frm(frm), m_band(band),
          m_index(index), m_obj(o)
    {
        setPos(o.x * S, o.y * S);
        setFlags(ItemIsSelectable | ItemIsMovable | ItemIsFocusable);
        setAcceptHoverEvents(true);
        setZValue(1);
    }
    int Band() const { return m_band; }
    int Index() const { return m_index; }

    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        const QRectF r = rect();
        p->save();
        QPen pen(m_obj.color, qMax(1.0, m_obj.lineWidth * S));
        switch (m_obj.type) {
        case TRptObjectType::Text: {
            if (m_obj.fill.isValid())
                p->fillRect(r, m_obj.fill);
            QFont f = TRptDocument::ObjectFont(m_obj);
            // Font size is in points: times 25.4/72 gives mm (9 pt is 3.175 mm), then times S
            // gives scene pixels. The result is rounded and never below 1 pixel.
            f.setPixelSize(qMax(1, int(std::lround(m_obj.fontSize * 25.4 / 72 * S))));
            p->setFont(f);
            p->setPen(m_obj.color);
            // align holds Qt alignment flags; wrapping is also on for stretching text, not only
            // for word wrap.
            int flags = int(m_obj.align);
            if (m_obj.wordWrap || m_obj.stretch)
                flags |= Qt::TextWordWrap;
            // A 2-pixel inset on the left and right keeps the text off the border lines.
            p->drawText(r.adjusted(2, 0, -2, 0), flags, m_obj.text);
            break;
        }
        // Pictures are not loaded in the designer: a tinted box names the data field, or the file
        // when no field is set.
        case TRptObjectType::Picture:
            p->fillRect(r, QColor(0xf0, 0xf4, 0xff));
            p->setPen(QColor(0x60, 0x70, 0xa0));
            p->drawText(r, Qt::AlignCenter | Qt::TextWordWrap,
                        QStringLiteral("图片\n%1").arg(m_obj.field.isEmpty() ? m_obj.file : m_obj.field));
            break;
        case TRptObjectType::Line:
            // The item is at least 2 pixels in each direction to be picked; the line is exact.
            p->setPen(pen);
            p->drawLine(QPointF(0, 0), QPointF(m_obj.w * S, m_obj.h * S));
            break;
        case TRptObjectType::Rect:
            p->setPen(pen);
            p->setBrush(m_obj.fill.isValid() ? QBrush(m_obj.fill) : QBrush(Qt::NoBrush));
            p->drawRect(r);
            break;
        case TRptObjectType::Barcode: {
            QString sample = m_obj.text;
            // A '[' marks an expression whose value is known only at print time, so a fixed sample
            // is encoded instead.
            if (sample.contains(u'['))
                sample = QStringLiteral("12345678");
            RptDrawBarcode(*p, r, m_obj.symbology, sample, m_obj.showText, m_obj.color);
            break;
        }
        }
        // Lines and rectangles draw their own outline, so side borders apply only to text,
        // pictures and barcodes. A text object without borders gets a light dotted frame so its
        // extent stays visible.
        if (!m_obj.borders.isEmpty() && m_obj.type != TRptObjectType::Line && m_obj.type != TRptObjectType::Rect) {
            p->setPen(pen);
            if (m_obj.borders.contains(u'l')) p->drawLine(r.topLeft(), r.bottomLeft());
            if (m_obj.borders.contains(u't')) p->drawLine(r.topLeft(), r.topRight());
            if (m_obj.borders.contains(u'r')) p->drawLine(r.topRight(), r.bottomRight());
            if (m_obj.borders.contains(u'b')) p->drawLine(r.bottomLeft(), r.bottomRight());
        } else if (m_obj.type == TRptObjectType::Text) {
            p->setPen(QPen(QColor(0xc0, 0xc0, 0xc0), 0, Qt::DotLine));
            p->drawRect(r);
        }
        // A selected object gets a dashed outline plus a solid 5x5 square at the bottom-right, the
        // visible part of the 6-unit resize zone that inHandle tests.
        if (isSelected()) {
            p->setPen(QPen(QColor(0x20, 0x60, 0xe0), 0, Qt::DashLine));
            p->setBrush(Qt::NoBrush);
            p->drawRect(r);
            p->setBrush(QColor(0x20, 0x60, 0xe0));
            p->setPen(Qt::NoPen);
            p->drawRect(QRectF(r.bottomRight() - QPointF(5, 5), QSizeF(5, 5)));
        }
        p->restore();
    }

protected:
    void hoverMoveEvent(QGraphicsSceneHoverEvent *e) override
    {
        // The cursor shows a diagonal resize over the corner zone and a move cursor elsewhere.
        setCursor(inHandle(e->pos()) ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
    }
    void mousePressEvent(QGraphicsSceneMouseEvent *e) override
    {
        // Only a left press inside the corner zone resizes. The press point (scene coordinates)
        // and the starting rect are kept so mouseMoveEvent can size from them.
        m_resizing = e->button() == Qt::LeftButton && inHandle(e->pos());
        m_pressPos = e->scenePos();
        m_startRect = rect();
        QGraphicsRectItem::mousePressEvent(e);
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent *e) override
    {
        // Resizing grows the rect from its fixed top-left and skips the base class, so the item
        // does not move; the size never drops below 2 units.
        if (m_resizing) {
            const QPointF d = e->scenePos() - m_pressPos;
            setRect(QRectF(0, 0, qMax(2.0, m_startRect.width() + d.x()), qMax(2.0, m_startRect.height() + d.y())));
            return;
        }
        QGraphicsRectItem::mouseMoveEvent(e);
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *e) override;

private:
    // The corner zone is the last 6 units of the rect in both x and y, in item coordinates.
    bool inHandle(const QPointF &p) const
    {
        const QRectF r = rect();
        return p.x() > r.right() - 6 && p.y() > r.bottom() - 6;
    }
    TRptDesignerFrm &m_frm;
    int m_band, m_index;
    // Copy of the object as built; its x and y let mouseReleaseEvent tell whether the item was
    // moved.
    TRptObject m_obj;
    bool m_resizing = false;
    QPointF m_pressPos;
    QRectF m_startRect;
};

// A band: its caption strip above, the band area (with a 5 mm grid) below; fields dropped on
// it become text objects.
class TRptBandItem : public QGraphicsRectItem {
public:
    // The rect is the band area in scene units, at least 4 high; the caption is drawn above it at
    // negative y.
    TRptBandItem(int index, const TRptBand &b, double width)
        : QGraphicsRectItem(0, 0, width, qMax(b.height * S, 4.0)), m_index(index), m_band(b)
    {
        setFlags(ItemIsSelectable);
        setAcceptDrops(true);
        setZValue(0);
    }
    int Index() const { return m_index; }
    TRptDesignerFrm *frm = nullptr;

    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        const QRectF r = rect();
        p->fillRect(r, Qt::white);
        p->setPen(QPen(QColor(0xe4, 0xe8, 0xf0), 0));
        // Grid lines run every 5 mm in both directions, leaving out the band's own edges.
        for (double x = 5 * S; x < r.width(); x += 5 * S)
            p->drawLine(QPointF(x, 0), QPointF(x, r.height()));
        for (double y = 5 * S; y < r.height(); y += 5 * S)
            p->drawLine(QPointF(0, y), QPointF(r.width(), y));
        p->setPen(QPen(isSelected() ? QColor(0x20, 0x60, 0xe0) : QColor(0x90, 0x98, 0xa8), 0));
        p->drawRect(r);
        // caption strip
        const QRectF cap(0, -kBandGap, r.width(), kBandGap - 1);
        // The strip ends 1 unit above the band rect, so the band's top border line stays clear.
        p->fillRect(cap, isSelected() ? QColor(0xc8, 0xd8, 0xf4) : QColor(0xe0, 0xe4, 0xec));
        p->setPen(QColor(0x30, 0x38, 0x48));
        // Master data bands also show their data set, and group headers their condition.
        QString text = RptBandCaption(m_band.type);
        if (m_band.type == TRptBandType::MasterData)
            text += QStringLiteral(": %1").arg(m_band.dataSet);
        if (m_band.type == TRptBandType::GroupHeader)
            text += QStringLiteral(": %1").arg(m_band.condition);
        QFont f = p->font();
        f.setPixelSize(11);
        p->setFont(f);
        p->drawText(cap.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
    }
    // The bounding rect and the shape both reach kBandGap upward, so the caption strip is
    // repainted and clicks on it select the band; the extra 1 in the bounding rect covers the pen.
    QRectF boundingRect() const override { return rect().adjusted(-1, -kBandGap - 1, 1, 1); }
    QPainterPath shape() const override
    {
        QPainterPath path;
        path.addRect(rect().adjusted(0, -kBandGap, 0, 0));
        return path;
    }

protected:
    void dragEnterEvent(QGraphicsSceneDragDropEvent *e) override
    {
        // Only the field tree's private format is accepted; any other drag is refused here.
        e->setAccepted(e->mimeData()->hasFormat(QLatin1String(kFieldMime)));
    }
    void dropEvent(QGraphicsSceneDragDropEvent *e) override
    {
        // The drop point is in band coordinates. It is converted to mm and clamped to 0, so a drop
        // on the caption strip lands at the band top.
        const QString text = QString::fromUtf8(e->mimeData()->data(QLatin1String(kFieldMime)));
        const QPointF p = e->pos();
        e->acceptProposedAction();
        // Adding rebuilds the scene (deleting this item): after the drop has finished.
        if (TRptDesignerFrm *f = frm) {
            const int band = m_index;
            // The queued call captures the designer, band index, point and text by value, never
            // this item, which may already be deleted when it runs.
            QMetaObject::invokeMethod(f, [f, band, p, text] {
                f->AddObject(band, TRptObjectType::Text, qMax(0.0, p.x() / S), qMax(0.0, p.y() / S), text);
            }, Qt::QueuedConnection);
        }
    }

private:
    int m_index;
    TRptBand m_band;
};

// The field tree: a dragged item carries its expression.
class TRptFieldTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
protected:
    QStringList mimeTypes() const override { return {QLatin1String(kFieldMime)}; }
    // Only items with a stored expression can be dragged. Data set and group headings carry none,
    // so returning no data ends the drag there.
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override
    {
        if (items.isEmpty() || items.first()->data(0, Qt::UserRole).toString().isEmpty())
            return nullptr;
        auto *m = new QMimeData;
        const QString expr = items.first()->data(0, Qt::UserRole).toString();
        m->setData(QLatin1String(kFieldMime), expr.toUtf8());
        m->setText(expr);
        return m;
    }
};

class TRptDesignCanvas : public QGraphicsView {
public:
    TRptDesignCanvas(TRptDesignerFrm &frm, QWidget *parent) : QGraphicsView(parent), m_frm(frm)
    {
        setScene(new QGraphicsScene(this));
        setBackgroundBrush(QColor(0x9a, 0xa0, 0xa8));
        setDragMode(QGraphicsView::RubberBandDrag);
        setAcceptDrops(true);
        setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        // Arrow keys move the selected objects 1 mm, or 5 mm with Shift, and Delete removes the
        // selection; any other key gets the view's default handling.
        const double step = (e->modifiers() & Qt::ShiftModifier) ? 5 : 1;
        switch (e->key()) {
        case Qt::Key_Delete: m_frm.DeleteSelection(); return;
        case Qt::Key_Left: m_frm.Nudge(-step, 0); return;
        case Qt::Key_Right: m_frm.Nudge(step, 0); return;
        case Qt::Key_Up: m_frm.Nudge(0, -step); return;
        case Qt::Key_Down: m_frm.Nudge(0, step); return;
        default: break;
        }
        QGraphicsView::keyPressEvent(e);
    }
private:
    TRptDesignerFrm &m_frm;
};

// Turns a finished drag or resize into one undo step. The base release runs first, so Qt's move of
// all selected items is complete before their positions are read.
void TRptObjectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *e)
{
    QGraphicsRectItem::mouseReleaseEvent(e);
    const bool resized = m_resizing;
    m_resizing = false;
    const QPointF moved = pos() - QPointF(m_obj.x * S, m_obj.y * S);
    // Only this item's offset decides: under half a scene unit without a resize counts as a click
    // and leaves the template alone.
    if (!resized && moved.manhattanLength() < 0.5)
        return;
    // Several selected objects move together; each one reports its own new place.
    struct Move { int band, index; double x, y, w, h; int toBand; };
    QList<Move> moves;
    for (QGraphicsItem *it : scene()->selectedItems()) {
        auto *obj = dynamic_cast<TRptObjectItem *>(it);
        if (!obj)
            continue;
        // Every object item's parent is a band item, as rebuild creates them.
        auto *bandItem = static_cast<TRptBandItem *>(obj->parentItem());
        // Positions go back from scene units to mm, still relative to the object's old band.
        double x = obj->pos().x() / S, y = obj->pos().y() / S;
        int toBand = obj->m_band;
        // An object dragged onto another band goes there.
        const QPointF centre = obj->mapToScene(obj->rect().center());
        // items(centre) includes the bands under the object's centre. The first band other than
        // its own wins, and the position is re-expressed relative to that band's origin.
        for (QGraphicsItem *under : scene()->items(centre)) {
            auto *b = dynamic_cast<TRptBandItem *>(under);
            if (b && b != bandItem) {
                toBand = b->Index();
                const QPointF local = b->mapFromScene(obj->mapToScene(QPointF(0, 0)));
                x = local.x() / S;
                y = local.y() / S;
                break;
            }
        }
        // All values are snapped. Width and height are recorded for every selected item but used
        // only when resizing.
        moves.append({obj->m_band, obj->m_index, m_frm.Snap(x), m_frm.Snap(y), m_frm.Snap(obj->rect().width() / S),
                      m_frm.Snap(obj->rect().height() / S), toBand});
    }
    // The scene is rebuilt from the template, which deletes this item: change it afterwards.
    TRptDesignerFrm *frm = &m_frm;
    // Queued so this item's handler returns before Change rebuilds the scene and deletes it; the
    // move list and the flag are captured as copies.
    QMetaObject::invokeMethod(frm, [frm, moves, resized] {
        QList<TRptSelection> sel;
        frm->Change(resized ? QStringLiteral("调整大小") : QStringLiteral("移动"), [&](TRptTemplate &t) {
            // Objects leaving a band are collected first so the indexes of the others stay valid.
            std::vector<std::pair<int, TRptObject>> transfers;
            std::vector<std::pair<int, int>> removals;
            for (const Move &m : moves) {
                // Indexes refer to the template as it was before this edit; nothing is erased
                // until every move has been applied.
                TRptObject &o = t.bands[size_t(m.band)].objects[size_t(m.index)];
                o.x = m.x;
                o.y = m.y;
                if (resized) {
                    o.w = qMax(0.5, m.w);
                    // Lines keep their snapped height without the 0.5 mm floor, so a flat line can
                    // stay at 0.
                    o.h = o.type == TRptObjectType::Line ? m.h : qMax(0.5, m.h);
                }
                if (m.toBand != m.band) {
                    // The copy taken here already has the new position and size.
                    transfers.emplace_back(m.toBand, o);
                    removals.emplace_back(m.band, m.index);
                } else {
                    sel.append({m.band, m.index});
                }
            }
            // Removals go in descending index order: removing 4 and then 1 from one band keeps
            // index 1 valid. Erasing in different bands does not affect the other bands.
            std::sort(removals.begin(), removals.end(), [](auto a, auto b) { return a.second > b.second; });
            for (auto [band, index] : removals)
                t.bands[size_t(band)].objects.erase(t.bands[size_t(band)].objects.begin() + index);
            for (auto &[band, o] : transfers) {
                // Transfers are appended at the end of the target band, and their new last indexes
                // join the selection.
                t.bands[size_t(band)].objects.push_back(o);
                sel.append({band, int(t.bands[size_t(band)].objects.size()) - 1});
            }
        });
        // Select rebuilds once more with the moved objects selected.
        frm->Select(sel);
    }, Qt::QueuedConnection);
}

// ---- the designer ---------------------------------------------------------------------------------

const QString TRptDesignerFrm::FileFilter = QStringLiteral("Fr3文件 (*.Fr3 *.fr3);;所有文件 (*)");

// The file pickers are replaceable so tests can answer them without a dialog; an empty string
// means cancelled.
std::function<QString(QWidget *, const QString &)> TRptDesignerFrm::ChooseOpenFile =
    [](QWidget *parent, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("打开"), QString(), filter);
    };
// The save dialog appends the suffix when the typed name has none. Cancelling, or having no
// selected file, gives an empty string.
std::function<QString(QWidget *, const QString &, const QString &)> TRptDesignerFrm::ChooseSaveFile =
    [](QWidget *parent, const QString &filter, const QString &suffix) {
        QFileDialog dlg(parent, QStringLiteral("另存为"), QString(), filter);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix(suffix);
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().first() : QString();
    };

TRptDesignerFrm::TRptDesignerFrm(TRep &rep, QWidget *parent) : TaFrm(parent, Qt::Window), m_rep(rep)
{
    setObjectName(QStringLiteral("RptDesignerFrm"));
    setWindowTitle(QStringLiteral("报表设计 - %1").arg(rep.Title()));
    SetPlacement(TPlacement::CentreOnScreen);
    // A template never designed starts from the automatic table, so the first design begins
    // with something useful instead of an empty page.
    m_tpl = rep.Designed() ? rep.Template() : rep.PrintTemplate();
    // The window title and the template title both come from the report, not from the stored
    // template.
    m_tpl.title = rep.Title();
    m_tpl.SortBands();
    // The undo stack is parented to the window, and its clean state is what Modified() reports.
    m_undo = new QUndoStack(this);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction *open = tools->addAction(QStringLiteral("打开"));
    QAction *save = tools->addAction(QStringLiteral("保存"));
    save->setShortcut(QKeySequence::Save);
    QAction *saveAs = tools->addAction(QStringLiteral("另存为"));
    tools->addSeparator();
    // The undo and redo actions follow the stack's state and captions; they and Save are also
    // added to the window itself, so their shortcuts are bound there as well as on the toolbar.
    QAction *undo = m_undo->createUndoAction(this, QStringLiteral("撤销"));
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = m_undo->createRedoAction(this, QStringLiteral("重做"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence::Redo});
    tools->addAction(undo);
    tools->addAction(redo);
    addAction(undo);
    addAction(redo);
    addAction(save);
    tools->addSeparator();
    auto *insertMenu = new QMenu(this);
    for (TRptObjectType t : {TRptObjectType::Text, TRptObjectType::Picture, TRptObjectType::Line, TRptObjectType::Rect,
                             TRptObjectType::Barcode}) {
        insertMenu->addAction(objectCaption(t), this, [this, t] {
            // Target band for an inserted object: the band of the first selection, else the first
            // master data band, else band 0. With no bands nothing is inserted; otherwise the
            // object goes at x 2, y 0.
            int band = m_selection.isEmpty() ? -1 : m_selection.first().band;
            if (band < 0) {
                for (size_t i = 0; i < m_tpl.bands.size() && band < 0; ++i)
                    if (m_tpl.bands[i].type == TRptBandType::MasterData)
                        band = int(i);
            }
            if (band < 0 && !m_tpl.bands.empty())
                band = 0;
            if (band >= 0)
                AddObject(band, t, 2, 0);
        });
    }
    auto *insertButton = new QToolButton(this);
    insertButton->setText(QStringLiteral("插入对象"));
    insertButton->setMenu(insertMenu);
    insertButton->setPopupMode(QToolButton::InstantPopup);
    tools->addWidget(insertButton);
    auto *bandMenu = new QMenu(this);
    for (TRptBandType t : {TRptBandType::ReportTitle, TRptBandType::PageHeader, TRptBandType::GroupHeader,
                           TRptBandType::MasterData, TRptBandType::GroupFooter, TRptBandType::ColumnFooter,
                           TRptBandType::PageFooter, TRptBandType::Summary})
        bandMenu->addAction(RptBandCaption(t), this, [this, t] { AddBand(t); });
    auto *bandButton = new QToolButton(this);
    bandButton->setText(QStringLiteral("插入区域"));
    bandButton->setMenu(bandMenu);
    bandButton->setPopupMode(QToolButton::InstantPopup);
    tools->addWidget(bandButton);
    QAction *del = tools->addAction(QStringLiteral("删除"));
    tools->addSeparator();
    // Each alignment action passes its mode to AlignSelection, which takes the first selected
    // object as the reference.
    const QList<QPair<QString, TAlign>> aligns = {
        {QStringLiteral("左对齐"), TAlign::Left}, {QStringLiteral("右对齐"), TAlign::Right},
        {QStringLiteral("顶对齐"), TAlign::Top}, {QStringLiteral("底对齐"), TAlign::Bottom},
        {QStringLiteral("同宽"), TAlign::SameWidth}, {QStringLiteral("同高"), TAlign::SameHeight}};
    for (const auto &a : aligns) {
        const TAlign how = a.second;
        tools->addAction(a.first, this, [this, how] { AlignSelection(how); });
    }
    QAction *snap = tools->addAction(QStringLiteral("对齐网格"));
    snap->setCheckable(true);
    // Grid snapping starts on; the toggle changes only how Snap rounds later edits.
    snap->setChecked(true);
    tools->addSeparator();
    QAction *preview = tools->addAction(QStringLiteral("预览"));
    QAction *close = tools->addAction(QStringLiteral("关闭"));
    lay->addWidget(tools);

    auto *split = new QSplitter(this);
    m_tree = new TRptFieldTree(split);
    m_tree->setHeaderLabel(QStringLiteral("数据字段 (拖到区域上)"));
    m_tree->setDragEnabled(true);
    m_tree->setDragDropMode(QAbstractItemView::DragOnly);
    m_canvas = new TRptDesignCanvas(*this, split);
    m_propScroll = new QScrollArea(split);
    m_propScroll->setWidgetResizable(true);
    split->addWidget(m_tree);
    split->addWidget(m_canvas);
    split->addWidget(m_propScroll);
    split->setStretchFactor(1, 1);
    // Initial widths of the tree, canvas and properties panes; stretch factor 1 gives the canvas
    // any extra space.
    split->setSizes({170, 770, 240});
    lay->addWidget(split, 1);

    connect(open, &QAction::triggered, this, [this] {
        RunGuarded([this] {
            const QString file = ChooseOpenFile(this, FileFilter);
            if (!file.isEmpty())
                OpenFile(file);
        });
    });
    connect(save, &QAction::triggered, this, [this] { RunGuarded([this] { SaveClick(); }); });
    connect(saveAs, &QAction::triggered, this, [this] {
        RunGuarded([this] {
            const QString file = ChooseSaveFile(this, FileFilter, QStringLiteral("fr3"));
            if (!file.isEmpty())
                SaveAsFile(file);
        });
    });
    connect(del, &QAction::triggered, this, [this] { DeleteSelection(); });
    connect(snap, &QAction::toggled, this, [this](bool on) { m_snap = on; });
    connect(preview, &QAction::triggered, this, [this] { RunGuarded([this] { PreviewClick(); }); });
    connect(close, &QAction::triggered, this, &QWidget::close);
    // The scene selection is copied into m_selection as index pairs, except during rebuild. While
    // rebuild clears and refills the scene, m_rebuilding is set and rebuild restores the selection
    // itself.
    connect(m_canvas->scene(), &QGraphicsScene::selectionChanged, this, [this] {
        if (m_rebuilding)
            return;
        m_selection.clear();
        for (QGraphicsItem *it : m_canvas->scene()->selectedItems()) {
            if (auto *o = dynamic_cast<TRptObjectItem *>(it))
                m_selection.append({o->Band(), o->Index()});
            else if (auto *b = dynamic_cast<TRptBandItem *>(it))
                m_selection.append({b->Index(), -1});
        }
        rebuildProperties();
    });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const QString expr = item->data(0, Qt::UserRole).toString();
        if (expr.isEmpty())
            return;
        // A double-clicked field goes to the selected band, else to the first master data band.
        // Unlike the insert menu there is no fallback to band 0, so with no such band nothing is
        // added.
        int band = m_selection.isEmpty() ? -1 : m_selection.first().band;
        for (size_t i = 0; i < m_tpl.bands.size() && band < 0; ++i)
            if (m_tpl.bands[i].type == TRptBandType::MasterData)
                band = int(i);
        if (band >= 0)
            AddObject(band, TRptObjectType::Text, 2, 0, expr);
    });
    fillFieldTree();
    rebuild();
    resize(1180, 760);
    m_canvas->setFocus();
}

TRptDesignerFrm::~TRptDesignerFrm()
{
    // The scene dies with the canvas after this: its last selection changes must not reach
    // the half-destroyed designer.
    m_canvas->scene()->disconnect(this);
}

QGraphicsScene *TRptDesignerFrm::Scene() const
{
    return m_canvas->scene();
}

bool TRptDesignerFrm::Modified() const
{
    // Modified means the undo stack is away from its clean index: after any edit since the last
    // save, after undoing past that point, or after opening a file. OpenFile calls resetClean, so
    // the stack stays unclean until setClean.
    return !m_undo->isClean();
}

double TRptDesignerFrm::Snap(double mm) const
{
    // Values are in mm. With snapping on they round to whole mm, with it off to 0.1 mm: 12.46
    // gives 12 or 12.5.
    return m_snap ? std::round(mm) : std::round(mm * 10) / 10;
}

// Runs edit on a copy, sorts the bands and pushes the before/after pair; the push runs redo, which
// assigns the new template and rebuilds. edit runs synchronously, so it may capture locals by
// reference and hand results (such as AddObject's index) back before Change returns.
void TRptDesignerFrm::Change(const QString &caption, const std::function<void(TRptTemplate &)> &edit)
{
    TRptTemplate before = m_tpl;
    TRptTemplate after = m_tpl;
    edit(after);
    after.SortBands();
    m_undo->push(new TSnapshotCommand(caption, std::move(before), std::move(after), [this](const TRptTemplate &t) {
        m_tpl = t;
        // Selections that no longer exist are dropped.
        QList<TRptSelection> keep;
        // After an undo the template may have fewer bands or objects, so entries past the end are
        // dropped. Band entries (object -1) are kept while their band exists.
        for (const auto &s : m_selection)
            if (s.band >= 0 && s.band < int(m_tpl.bands.size()) &&
                s.object < int(m_tpl.bands[size_t(s.band)].objects.size()))
                keep.append(s);
        m_selection = keep;
        rebuild();
    }));
}

void TRptDesignerFrm::ResetTemplate(const TRptTemplate &t)
{
    // Replaces the template outright and clears the undo history, so undo cannot go back across
    // it.
    m_tpl = t;
    m_tpl.SortBands();
    m_selection.clear();
    m_undo->clear();
    rebuild();
}

QList<TRptSelection> TRptDesignerFrm::Selection() const
{
    return m_selection;
}

void TRptDesignerFrm::Select(const QList<TRptSelection> &sel)
{
    // The list is not checked against the template; rebuild selects only items that exist.
    m_selection = sel;
    rebuild();
}

void TRptDesignerFrm::rebuild()
{
    // Set while the scene is cleared and filled so that selectionChanged does not overwrite
    // m_selection.
    m_rebuilding = true;
    QGraphicsScene *scene = m_canvas->scene();
    // clear() deletes every band and object item, which is why the event handlers of those items
    // queue their edits.
    scene->clear();
    const double width = m_tpl.page.BodyWidth() * S;
    double y = 0;
    for (size_t i = 0; i < m_tpl.bands.size(); ++i) {
        // Bands stack downward: kBandGap for the caption, then the band itself, then 6 units of
        // space. With two bands, band 0 sits at y 18 and band 1 at 18 + height0·S (at least 4) + 6
        // + 18.
        y += kBandGap;
        auto *band = new TRptBandItem(int(i), m_tpl.bands[i], width);
        band->frm = this;
        band->setPos(kGutter, y);
        scene->addItem(band);
        if (m_selection.contains(TRptSelection{int(i), -1}))
            band->setSelected(true);
        const auto &objs = m_tpl.bands[i].objects;
        for (size_t k = 0; k < objs.size(); ++k) {
            // Objects are children of their band, so their positions are band-relative and move
            // with it.
            auto *item = new TRptObjectItem(*this, int(i), int(k), objs[k], band);
            if (m_selection.contains(TRptSelection{int(i), int(k)}))
                item->setSelected(true);
        }
        y += band->rect().height() + 6;
    }
    // The scene rect adds a margin of 10 on the left and top and 40 below the last band.
    scene->setSceneRect(QRectF(-10, -10, width + 20, y + 40));
    m_rebuilding = false;
    rebuildProperties();
}

void TRptDesignerFrm::AddObject(int band, TRptObjectType type, double x, double y, const QString &text)
{
    // A band index out of range is ignored. Otherwise the position is snapped, the size defaults
    // by type, and the band grows to fit the object.
    if (band < 0 || band >= int(m_tpl.bands.size()))
        return;
    TRptObject o;
    o.type = type;
    o.x = Snap(x);
    o.y = Snap(y);
    const TRptBand &b = m_tpl.bands[size_t(band)];
    switch (type) {
    case TRptObjectType::Text:
        o.text = text.isEmpty() ? QStringLiteral("文本") : text;
        o.w = 30;
        // Text height is 6 mm, less in a shorter band but never under 3. A 10 mm band at y 0 gives
        // 6 and a 4 mm band gives 4; a 2 mm band gives 3, and the edit below enlarges the band to
        // 3.
        o.h = qMin(6.0, qMax(3.0, b.height - o.y));
        break;
    case TRptObjectType::Picture: o.w = 25; o.h = 30; break;
    case TRptObjectType::Line: o.w = 50; o.h = 0; break;
    case TRptObjectType::Rect: o.w = 40; o.h = 10; break;
    case TRptObjectType::Barcode: o.text = text.isEmpty() ? QStringLiteral("[d0.\"EmpId\"]") : text; o.w = 40; o.h = 12; break;
    }
    int index = 0;
    Change(QStringLiteral("插入%1").arg(objectCaption(type)), [&](TRptTemplate &t) {
        TRptBand &tb = t.bands[size_t(band)];
        if (o.y + o.h > tb.height)
            tb.height = o.y + o.h;
        tb.objects.push_back(o);
        index = int(tb.objects.size()) - 1;
    });
    // index was set inside the synchronous edit, so the new object is the one selected.
    Select({{band, index}});
}

void TRptDesignerFrm::AddBand(TRptBandType type)
{
    int index = 0;
    Change(QStringLiteral("插入区域"), [&](TRptTemplate &t) {
        TRptBand b;
        b.type = type;
        // New master data bands start 6 mm high and others 10 mm; a new group header also gets a
        // sample condition.
        b.height = type == TRptBandType::MasterData ? 6 : 10;
        if (type == TRptBandType::GroupHeader)
            b.condition = QStringLiteral("d0.\"DeptName\"");
        t.bands.push_back(b);
        t.SortBands();
        // The new band is the last of its type after sorting.
        for (size_t i = 0; i < t.bands.size(); ++i)
            if (t.bands[i].type == type)
                index = int(i);
    });
    Select({{index, -1}});
}

void TRptDesignerFrm::DeleteSelection()
{
    if (m_selection.isEmpty())
        return;
    // The selection is cleared before Change so the apply callback keeps no entries for removed
    // items; after an undo nothing is selected.
    const QList<TRptSelection> sel = m_selection;
    m_selection.clear();
    Change(QStringLiteral("删除"), [&](TRptTemplate &t) {
        // Objects first (highest index first), then whole bands (highest first).
        QList<TRptSelection> objs, bands;
        for (const auto &s : sel)
            (s.object >= 0 ? objs : bands).append(s);
        // Objects are erased band by band, highest index first, so the indexes still in the list
        // stay valid. Bands are erased afterwards, so the objects' band indexes still refer to the
        // original bands.
        std::sort(objs.begin(), objs.end(), [](auto a, auto b) { return a.band != b.band ? a.band > b.band : a.object > b.object; });
        for (const auto &s : objs)
            t.bands[size_t(s.band)].objects.erase(t.bands[size_t(s.band)].objects.begin() + s.object);
        std::sort(bands.begin(), bands.end(), [](auto a, auto b) { return a.band > b.band; });
        for (const auto &s : bands)
            t.bands.erase(t.bands.begin() + s.band);
    });
}

void TRptDesignerFrm::AlignSelection(TAlign how)
{
    QList<TRptSelection> objs;
    for (const auto &s : m_selection)
        if (s.object >= 0)
            objs.append(s);
    // At least two objects are needed; band entries in the selection are ignored.
    if (objs.size() < 2)
        return;
    // The reference is the first object in the selection list, in scene order or the order given
    // to Select. Every selected object, the reference included, is aligned to it. Right example:
    // reference x 10 and w 30 with an object of w 20 give that object x 20.
    const TRptObject ref = m_tpl.bands[size_t(objs.first().band)].objects[size_t(objs.first().object)];
    const QList<TRptSelection> keep = m_selection;
    Change(QStringLiteral("对齐"), [&](TRptTemplate &t) {
        for (const auto &s : objs) {
            TRptObject &o = t.bands[size_t(s.band)].objects[size_t(s.object)];
            switch (how) {
            case TAlign::Left: o.x = ref.x; break;
            case TAlign::Right: o.x = ref.x + ref.w - o.w; break;
            case TAlign::Top: o.y = ref.y; break;
            case TAlign::Bottom: o.y = ref.y + ref.h - o.h; break;
            case TAlign::SameWidth: o.w = ref.w; break;
            case TAlign::SameHeight: o.h = ref.h; break;
            }
        }
    });
    // Restores the same selection with a fresh rebuild.
    Select(keep);
}

void TRptDesignerFrm::Nudge(double dx, double dy)
{
    QList<TRptSelection> objs;
    for (const auto &s : m_selection)
        if (s.object >= 0)
            objs.append(s);
    if (objs.isEmpty())
        return;
    // Nudges are neither snapped nor clamped, so repeated steps can take objects past the band
    // origin; the apply callback keeps the selection.
    Change(QStringLiteral("移动"), [&](TRptTemplate &t) {
        for (const auto &s : objs) {
            TRptObject &o = t.bands[size_t(s.band)].objects[size_t(s.object)];
            o.x += dx;
            o.y += dy;
        }
    });
}

bool TRptDesignerFrm::OpenFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        InfoMessage(QStringLiteral("无法打开文件 %1\r\n%2").arg(fileName, f.errorString()));
        return false;
    }
    // Read a little more than a template can be, so a huge foreign file is refused quickly.
    const QByteArray bytes = f.read(64 << 20);
    TRptTemplate t;
    try {
        // FromXml reports bad input as ERptError, which is shown to the user; the current template
        // is left unchanged.
        t = TRptTemplate::FromXml(bytes);
    } catch (const ERptError &e) {
        InfoMessage(QStringLiteral("%1\r\n%2").arg(e.text(), fileName));
        return false;
    }
    // The report's title is kept, whatever title the file holds.
    t.title = m_tpl.title;
    ResetTemplate(t);
    // The opened layout is not stored yet: closing asks to save it.
    m_undo->resetClean();
    return true;
}

bool TRptDesignerFrm::SaveClick()
{
    // Hands the working copy to the report, stores it and marks the undo stack clean; it reports
    // success every time.
    m_rep.SetTemplate(m_tpl);
    m_rep.SaveTemplate();
    m_undo->setClean();
    return true;
}

bool TRptDesignerFrm::SaveAsFile(const QString &fileName)
{
    QSaveFile f(fileName);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was. Exporting does not touch the clean state, so
    // closing still asks to save into the report.
    if (!f.open(QIODevice::WriteOnly) || f.write(m_tpl.ToXml()) < 0 || !f.commit()) {
        InfoMessage(QStringLiteral("无法写入文件 %1\r\n%2").arg(fileName, f.errorString()));
        return false;
    }
    return true;
}

void TRptDesignerFrm::PreviewClick()
{
    // Previews the unsaved working copy against the report's data in a modal window.
    TRptPreviewFrm preview(std::make_unique<TRptDocument>(m_tpl, m_rep.Data()), m_tpl.title, this);
    preview.exec();
}

bool TRptDesignerFrm::askSaveBeforeClose()
{
    // Asks only when the template is modified. Yes saves through RunGuarded and returns its
    // result, which decides whether the close goes on; No closes without saving.
    if (!Modified())
        return true;
    if (MessageHandler()->Ask(TMessageHandler::Information, QStringLiteral("信息"),
                              QStringLiteral("\r\n报表模板已修改, 是否保存?\t")))
        return RunGuarded([this] { SaveClick(); });
    return true;
}

void TRptDesignerFrm::closeEvent(QCloseEvent *e)
{
    // m_closing makes the question come at most once: after a close has started, further close or
    // reject calls go straight through.
    if (!m_closing && !askSaveBeforeClose()) {
        e->ignore();
        return;
    }
    m_closing = true;
    TaFrm::closeEvent(e);
}

void TRptDesignerFrm::reject()
{
    // Rejecting the window asks the same question as closing it.
    if (!m_closing && !askSaveBeforeClose())
        return;
    m_closing = true;
    TaFrm::reject();
}

void TRptDesignerFrm::fillFieldTree()
{
    // Each leaf stores its expression in Qt::UserRole and as its tooltip. Top-level headings store
    // none, so they cannot be dragged or inserted by double-click.
    m_tree->clear();
    auto add = [&](QTreeWidgetItem *parent, const QString &caption, const QString &expr) {
        auto *item = new QTreeWidgetItem(parent, {caption});
        item->setData(0, Qt::UserRole, expr);
        item->setToolTip(0, expr);
        return item;
    };
    for (const auto &entry : m_rep.Data().DataSets()) {
        // The data set named u and entries without a data set are left out.
        if (entry.first == u"u" || !entry.second)
            continue;
        auto *top = new QTreeWidgetItem(m_tree, {entry.first});
        TDataSet *set = entry.second;
        for (int i = 0; i < set->FieldCount(); ++i) {
            TField *f = set->Fields(i);
            // A leaf shows the display name and field name; its expression wraps the set name and
            // the quoted field name in brackets.
            add(top, QStringLiteral("%1 (%2)").arg(f->DisplayName(), f->FieldName()),
                QStringLiteral("[%1.\"%2\"]").arg(entry.first, f->FieldName()));
        }
        // Only the d0 set starts expanded.
        top->setExpanded(entry.first == u"d0");
    }
    auto *vars = new QTreeWidgetItem(m_tree, {QStringLiteral("变量")});
    for (const auto &v : m_rep.Data().Variables())
        add(vars, v.first, QStringLiteral("[%1]").arg(v.first));
    vars->setExpanded(true);
    auto *sys = new QTreeWidgetItem(m_tree, {QStringLiteral("系统")});
    // Built-in expressions; one entry combines text with two of them.
    const QList<QPair<QString, QString>> system = {
        {QStringLiteral("页码"), QStringLiteral("[Page]")}, {QStringLiteral("总页数"), QStringLiteral("[TotalPages]")},
        {QStringLiteral("第几页/共几页"), QStringLiteral("第 [Page] 页 / 共 [TotalPages] 页")},
        {QStringLiteral("日期"), QStringLiteral("[Date]")}, {QStringLiteral("时间"), QStringLiteral("[Time]")},
        {QStringLiteral("行号"), QStringLiteral("[Line]")}, {QStringLiteral("报表标题"), QStringLiteral("[Title]")},
        {QStringLiteral("记录数"), QStringLiteral("[COUNT()]")}};
    for (const auto &s : system)
        add(sys, s.first, s.second);
    sys->setExpanded(true);
}

// ---- properties -------------------------------------------------------------------------------

namespace {

// Spin box in mm with one decimal and a default range of -500 to 2000. With keyboard tracking off,
// valueChanged fires on Enter or focus loss rather than per keystroke, so typing a number makes
// one undo step.
QDoubleSpinBox *mmBox(QWidget *parent, double value, double lo = -500, double hi = 2000)
{
    auto *b = new QDoubleSpinBox(parent);
    b->setRange(lo, hi);
    b->setDecimals(1);
    b->setSuffix(QStringLiteral(" mm"));
    b->setValue(value);
    b->setKeyboardTracking(false);
    return b;
}

} // namespace

void TRptDesignerFrm::rebuildProperties()
{
    // A property change rebuilds the panel from inside the editor's own signal: the old
    // editors go later, not under their feet.
    if (QWidget *old = m_propScroll->takeWidget())
        old->deleteLater();
    m_props = new QWidget;
    auto *form = new QFormLayout(m_props);
    // One object shows its properties, one band shows the band's, nothing selected shows the page,
    // and several items show only a count.
    if (m_selection.size() == 1 && m_selection.first().object >= 0)
        buildObjectProperties(form, m_selection.first().band, m_selection.first().object);
    else if (m_selection.size() == 1)
        buildBandProperties(form, m_selection.first().band);
    else if (m_selection.isEmpty())
        buildPageProperties(form);
    else
        form->addRow(new QLabel(QStringLiteral("已选中 %1 个对象").arg(m_selection.size()), m_props));
    m_propScroll->setWidget(m_props);
}

void TRptDesignerFrm::buildPageProperties(QFormLayout *form)
{
    form->addRow(new QLabel(QStringLiteral("<b>页面</b>"), m_props));
    auto *paper = new QComboBox(m_props);
    struct Paper { const char *name; double w, h; };
    static const Paper papers[] = {{"A4", 210, 297}, {"A3", 297, 420}, {"A5", 148, 210}, {"B5", 176, 250}, {"Letter", 215.9, 279.4}};
    // Page sizes are compared regardless of orientation, shorter side as width. A landscape A4
    // (297 x 210) still matches A4 within 0.5 mm; with no match, the first entry added (A4) stays
    // shown.
    const double pw = qMin(m_tpl.page.width, m_tpl.page.height), ph = qMax(m_tpl.page.width, m_tpl.page.height);
    for (const Paper &p : papers) {
        paper->addItem(QLatin1String(p.name), QSizeF(p.w, p.h));
        if (std::fabs(p.w - pw) < 0.5 && std::fabs(p.h - ph) < 0.5)
            paper->setCurrentIndex(paper->count() - 1);
    }
    form->addRow(QStringLiteral("纸张"), paper);
    auto *orient = new QComboBox(m_props);
    orient->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
    orient->setCurrentIndex(m_tpl.page.landscape ? 1 : 0);
    form->addRow(QStringLiteral("方向"), orient);
    // Connected after the current index is set, so filling the box makes no undo step. A new paper
    // keeps the orientation: for landscape, width and height are swapped.
    connect(paper, &QComboBox::currentIndexChanged, this, [this, paper] {
        const QSizeF s = paper->currentData().toSizeF();
        Change(QStringLiteral("纸张"), [&](TRptTemplate &t) {
            t.page.width = t.page.landscape ? s.height() : s.width();
            t.page.height = t.page.landscape ? s.width() : s.height();
        });
    });
    connect(orient, &QComboBox::currentIndexChanged, this, [this](int i) {
        Change(QStringLiteral("方向"), [&](TRptTemplate &t) { t.page.SetLandscape(i == 1); });
    });
    const QList<QPair<QString, double TRptPage::*>> margins = {
        {QStringLiteral("左边距"), &TRptPage::left}, {QStringLiteral("上边距"), &TRptPage::top},
        {QStringLiteral("右边距"), &TRptPage::right}, {QStringLiteral("下边距"), &TRptPage::bottom}};
    for (const auto &m : margins) {
        // Margins range from 0 to 100 mm, and each box writes its own TRptPage member through the
        // member pointer.
        auto *box = mmBox(m_props, m_tpl.page.*(m.second), 0, 100);
        const auto member = m.second;
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, member](double v) {
            Change(QStringLiteral("页边距"), [&](TRptTemplate &t) { t.page.*member = v; });
        });
        form->addRow(m.first, box);
    }
}

void TRptDesignerFrm::buildBandProperties(QFormLayout *form, int bandIndex)
{
    // The reference into m_tpl is used only while building; the handlers look the band up again by
    // index when they fire.
    const TRptBand &b = m_tpl.bands[size_t(bandIndex)];
    form->addRow(new QLabel(QStringLiteral("<b>%1</b>").arg(RptBandCaption(b.type)), m_props));
    auto *height = mmBox(m_props, b.height, 0, 1000);
    form->addRow(QStringLiteral("高度"), height);
    connect(height, &QDoubleSpinBox::valueChanged, this, [this, bandIndex](double v) {
        Change(QStringLiteral("区域高度"), [&](TRptTemplate &t) { t.bands[size_t(bandIndex)].height = v; });
    });
    if (b.type == TRptBandType::MasterData) {
        auto *ds = new QComboBox(m_props);
        for (const auto &e : m_rep.Data().DataSets())
            if (e.first != u"u")
                ds->addItem(e.first);
        // A data set not offered by the report is appended, so the stored name still shows instead
        // of being replaced.
        if (ds->findText(b.dataSet) < 0)
            ds->addItem(b.dataSet);
        ds->setCurrentText(b.dataSet);
        form->addRow(QStringLiteral("数据集"), ds);
        connect(ds, &QComboBox::currentTextChanged, this, [this, bandIndex](const QString &v) {
            Change(QStringLiteral("数据集"), [&](TRptTemplate &t) { t.bands[size_t(bandIndex)].dataSet = v; });
        });
    }
    if (b.type == TRptBandType::GroupHeader) {
        auto *cond = new QLineEdit(b.condition, m_props);
        form->addRow(QStringLiteral("分组条件"), cond);
        connect(cond, &QLineEdit::editingFinished, this, [this, bandIndex, cond] {
            // editingFinished also fires on focus loss without a change; the comparison avoids
            // empty undo steps.
            if (cond->text() != m_tpl.bands[size_t(bandIndex)].condition)
                Change(QStringLiteral("分组条件"), [&](TRptTemplate &t) { t.bands[size_t(bandIndex)].condition = cond->text(); });
        });
        auto *brk = new QCheckBox(QStringLiteral("每组另起一页"), m_props);
        brk->setChecked(b.pageBreak);
        form->addRow(QString(), brk);
        connect(brk, &QCheckBox::toggled, this, [this, bandIndex](bool on) {
            Change(QStringLiteral("分组换页"), [&](TRptTemplate &t) { t.bands[size_t(bandIndex)].pageBreak = on; });
        });
    }
    auto *stretch = new QCheckBox(QStringLiteral("随内容伸展"), m_props);
    stretch->setChecked(b.stretch);
    form->addRow(QString(), stretch);
    connect(stretch, &QCheckBox::toggled, this, [this, bandIndex](bool on) {
        Change(QStringLiteral("伸展"), [&](TRptTemplate &t) { t.bands[size_t(bandIndex)].stretch = on; });
    });
}

void TRptDesignerFrm::buildObjectProperties(QFormLayout *form, int bandIndex, int objIndex)
{
    // A copy, because each edit replaces m_tpl; handlers find the object again by band and object
    // index.
    const TRptObject o = m_tpl.bands[size_t(bandIndex)].objects[size_t(objIndex)];
    form->addRow(new QLabel(QStringLiteral("<b>%1</b>").arg(objectCaption(o.type)), m_props));
    // Shared helper: one undo step that changes the object at these indexes.
    auto edit = [this, bandIndex, objIndex](const QString &caption, const std::function<void(TRptObject &)> &fn) {
        Change(caption, [&](TRptTemplate &t) { fn(t.bands[size_t(bandIndex)].objects[size_t(objIndex)]); });
    };
    if (o.type == TRptObjectType::Text || o.type == TRptObjectType::Barcode) {
        auto *text = new QLineEdit(o.text, m_props);
        form->addRow(o.type == TRptObjectType::Text ? QStringLiteral("文本") : QStringLiteral("条码内容"), text);
        // Compares with the value the panel was built from; any change rebuilds the panel, so that
        // value is current.
        connect(text, &QLineEdit::editingFinished, this, [edit, text, o] {
            if (text->text() != o.text)
                edit(QStringLiteral("文本"), [&](TRptObject &x) { x.text = text->text(); });
        });
    }
    const QList<QPair<QString, double TRptObject::*>> geo = {
        {QStringLiteral("X"), &TRptObject::x}, {QStringLiteral("Y"), &TRptObject::y},
        {QStringLiteral("宽"), &TRptObject::w}, {QStringLiteral("高"), &TRptObject::h}};
    for (const auto &g : geo) {
        // Position and size boxes each write one member by pointer, and all share one undo
        // caption.
        auto *box = mmBox(m_props, o.*(g.second));
        const auto member = g.second;
        connect(box, &QDoubleSpinBox::valueChanged, this, [edit, member](double v) {
            edit(QStringLiteral("位置"), [&](TRptObject &x) { x.*member = v; });
        });
        form->addRow(g.first, box);
    }
    // Adds a checkbox whose toggle becomes an undo step named by its caption.
    auto check = [&](const QString &caption, bool value, const std::function<void(TRptObject &, bool)> &set) {
        auto *c = new QCheckBox(caption, m_props);
        c->setChecked(value);
        connect(c, &QCheckBox::toggled, this, [edit, set, caption](bool on) {
            edit(caption, [&](TRptObject &x) { set(x, on); });
        });
        form->addRow(QString(), c);
    };
    if (o.type == TRptObjectType::Text) {
        // Font size in points, from 4 to 72.
        auto *size = new QDoubleSpinBox(m_props);
        size->setRange(4, 72);
        size->setDecimals(1);
        size->setValue(o.fontSize);
        size->setKeyboardTracking(false);
        form->addRow(QStringLiteral("字号"), size);
        connect(size, &QDoubleSpinBox::valueChanged, this, [edit](double v) {
            edit(QStringLiteral("字号"), [&](TRptObject &x) { x.fontSize = v; });
        });
        check(QStringLiteral("粗体"), o.bold, [](TRptObject &x, bool on) { x.bold = on; });
        check(QStringLiteral("斜体"), o.italic, [](TRptObject &x, bool on) { x.italic = on; });
        check(QStringLiteral("下划线"), o.underline, [](TRptObject &x, bool on) { x.underline = on; });
        auto *halign = new QComboBox(m_props);
        halign->addItems({QStringLiteral("左"), QStringLiteral("居中"), QStringLiteral("右")});
        // The index comes from the horizontal bits: AlignHCenter is tested first, then AlignRight,
        // and left is the fallback.
        halign->setCurrentIndex((o.align & Qt::AlignHCenter) ? 1 : (o.align & Qt::AlignRight) ? 2 : 0);
        form->addRow(QStringLiteral("水平对齐"), halign);
        connect(halign, &QComboBox::currentIndexChanged, this, [edit](int i) {
            edit(QStringLiteral("对齐"), [&](TRptObject &x) {
                // Keeps the vertical bits and replaces the horizontal ones; the vertical combo
                // below does the reverse.
                x.align = (x.align & Qt::AlignVertical_Mask) |
                          (i == 1 ? Qt::AlignHCenter : i == 2 ? Qt::AlignRight : Qt::AlignLeft);
            });
        });
        auto *valign = new QComboBox(m_props);
        valign->addItems({QStringLiteral("上"), QStringLiteral("中"), QStringLiteral("下")});
        // Neither top nor bottom set means the middle entry.
        valign->setCurrentIndex((o.align & Qt::AlignTop) ? 0 : (o.align & Qt::AlignBottom) ? 2 : 1);
        form->addRow(QStringLiteral("垂直对齐"), valign);
        connect(valign, &QComboBox::currentIndexChanged, this, [edit](int i) {
            edit(QStringLiteral("对齐"), [&](TRptObject &x) {
                x.align = (x.align & Qt::AlignHorizontal_Mask) |
                          (i == 0 ? Qt::AlignTop : i == 2 ? Qt::AlignBottom : Qt::AlignVCenter);
            });
        });
        check(QStringLiteral("自动换行"), o.wordWrap, [](TRptObject &x, bool on) { x.wordWrap = on; });
        check(QStringLiteral("随内容伸展"), o.stretch, [](TRptObject &x, bool on) { x.stretch = on; });
    }
    if (o.type != TRptObjectType::Line && o.type != TRptObjectType::Rect) {
        auto *borders = new QWidget(m_props);
        auto *row = new QHBoxLayout(borders);
        row->setContentsMargins(0, 0, 0, 0);
        // borders is a string of side letters, one each of l, t, r and b.
        const QList<QPair<QString, QChar>> sides = {{QStringLiteral("左"), u'l'}, {QStringLiteral("上"), u't'},
                                                    {QStringLiteral("右"), u'r'}, {QStringLiteral("下"), u'b'}};
        for (const auto &s : sides) {
            auto *c = new QCheckBox(s.first, borders);
            c->setChecked(o.borders.contains(s.second));
            const QChar side = s.second;
            connect(c, &QCheckBox::toggled, this, [edit, side](bool on) {
                edit(QStringLiteral("边框"), [&](TRptObject &x) {
                    // Removing first keeps each letter at most once.
                    x.borders.remove(side);
                    if (on)
                        x.borders += side;
                });
            });
            row->addWidget(c);
        }
        form->addRow(QStringLiteral("边框"), borders);
    }
    // Line width in mm, 0 to 5 in steps of 0.1; the canvas also uses it as the pen width for
    // borders.
    auto *lw = new QDoubleSpinBox(m_props);
    lw->setRange(0, 5);
    lw->setDecimals(2);
    lw->setSingleStep(0.1);
    lw->setSuffix(QStringLiteral(" mm"));
    lw->setValue(o.lineWidth);
    lw->setKeyboardTracking(false);
    form->addRow(QStringLiteral("线宽"), lw);
    connect(lw, &QDoubleSpinBox::valueChanged, this, [edit](double v) {
        edit(QStringLiteral("线宽"), [&](TRptObject &x) { x.lineWidth = v; });
    });
    if (o.type == TRptObjectType::Picture) {
        auto *field = new QComboBox(m_props);
        // An empty first entry means no field. The other entries are the blob fields written as
        // set."field", without the brackets that tree expressions carry.
        field->addItem(QString());
        for (const auto &e : m_rep.Data().DataSets()) {
            if (!e.second || e.first == u"u")
                continue;
            for (int i = 0; i < e.second->FieldCount(); ++i)
                if (e.second->Fields(i)->DataType() == ftBlob)
                    field->addItem(QStringLiteral("%1.\"%2\"").arg(e.first, e.second->Fields(i)->FieldName()));
        }
        // An unknown stored value is appended so the combo still shows it.
        if (field->findText(o.field) < 0)
            field->addItem(o.field);
        field->setCurrentText(o.field);
        form->addRow(QStringLiteral("图片字段"), field);
        connect(field, &QComboBox::currentTextChanged, this, [edit](const QString &v) {
            edit(QStringLiteral("图片字段"), [&](TRptObject &x) { x.field = v; });
        });
        auto *file = new QLineEdit(o.file, m_props);
        form->addRow(QStringLiteral("图片文件"), file);
        connect(file, &QLineEdit::editingFinished, this, [edit, file, o] {
            if (file->text() != o.file)
                edit(QStringLiteral("图片文件"), [&](TRptObject &x) { x.file = file->text(); });
        });
        check(QStringLiteral("保持比例"), o.keepAspect, [](TRptObject &x, bool on) { x.keepAspect = on; });
    }
    if (o.type == TRptObjectType::Barcode) {
        auto *sym = new QComboBox(m_props);
        // Symbologies come from the barcode module; an unknown stored one is appended so it stays
        // shown.
        sym->addItems(RptBarcodeSymbologies());
        if (sym->findText(o.symbology) < 0)
            sym->addItem(o.symbology);
        sym->setCurrentText(o.symbology);
        form->addRow(QStringLiteral("条码类型"), sym);
        connect(sym, &QComboBox::currentTextChanged, this, [edit](const QString &v) {
            edit(QStringLiteral("条码类型"), [&](TRptObject &x) { x.symbology = v; });
        });
        check(QStringLiteral("显示文字"), o.showText, [](TRptObject &x, bool on) { x.showText = on; });
    }
}
