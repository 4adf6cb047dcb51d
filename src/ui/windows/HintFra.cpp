/*
 * Builds the reminder strip as a picture beside a list. RefreshHints copies the global provider
 * registry and sorts the copy by Order; equal orders keep the order the providers registered in.
 * Each provider's object is made and kept only when CheckHint is true: its text becomes a line
 * prefixed "★ ", and the object is owned in m_hints at the same index as its row. A double-click
 * or activation of a row runs that object's OpenHint through OpenLine.
 */
#include "ui/windows/HintFra.h"
#include "ui/icons/AppIcons.h"

#include "data/ActionGuard.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <algorithm>

namespace {
// The style sheet sets each item to this height; FittingHeight also uses it as the smallest line
// height.
constexpr int kLineHeight = 22;
}

std::vector<THintProvider> &HintProviders()
{
    // A function-local static exists before the first registrar's static initialiser uses it,
    // whatever order the translation units start in.
    static std::vector<THintProvider> providers;
    return providers;
}

THintFra::THintFra(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HintFra"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    m_picture = new QLabel(this);
    const QPixmap bell = AppIcons::Message(QStringLiteral("appointment-soon"), 32);
    // The style's information icon stands in when the bell picture cannot be loaded.
    m_picture->setPixmap(bell.isNull() ? QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32) : bell);
    row->addWidget(m_picture, 0, Qt::AlignTop);
    m_list = new QListWidget(this);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setStyleSheet(QStringLiteral("QListWidget::item { height: %1px; }").arg(kLineHeight));
    m_list->installEventFilter(this);
    row->addWidget(m_list, 1);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) { OpenLine(m_list->row(item)); });
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) { OpenLine(m_list->row(item)); });
}

THintFra::~THintFra() = default;

void THintFra::RefreshHints()
{
    m_list->clear();
    m_hints.clear();
    // Sorting a copy leaves the registry itself in registration order.
    std::vector<THintProvider> providers = HintProviders();
    std::stable_sort(providers.begin(), providers.end(),
                     [](const THintProvider &a, const THintProvider &b) { return a.Order < b.Order; });
    for (const THintProvider &p : providers) {
        std::unique_ptr<THintObject> h = p.Make();
        if (!h->CheckHint())
            continue;
        m_list->addItem(QStringLiteral("★ ") + h->Text);
        // Pushed right after its line, so row n of the list and m_hints[n] stay paired.
        m_hints.push_back(std::move(h));
    }
}

bool THintFra::HasHints() const { return m_list->count() > 0; }

QStringList THintFra::Lines() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i)
        out << m_list->item(i)->text();
    return out;
}

int THintFra::FittingHeight(int minimum) const
{
    // Up to five lines at the height they are drawn with (the style may add to the item's
    // height); more scroll.
    const int lines = std::min(m_list->count(), 5);
    const int line = m_list->count() > 0 ? std::max(kLineHeight, m_list->sizeHintForRow(0)) : kLineHeight;
    const QMargins m = layout()->contentsMargins();
    // For example, 7 lines drawn 20 high, no spacing, margins 2 and 2 and no frame give 5 × 22 + 4
    // + 4 = 118, or `minimum` if that is larger.
    return std::max(minimum, lines * (line + m_list->spacing() * 2) + m.top() + m.bottom() + 2 * m_list->frameWidth() + 4);
}

void THintFra::OpenLine(int row)
{
    // Rejects -1, which row() returns for an item not in the list, and any row past the kept
    // reminders.
    if (row < 0 || row >= int(m_hints.size()))
        return;
    THintObject *h = m_hints.at(size_t(row)).get();
    RunGuarded([h] { h->OpenHint(); });
}

bool THintFra::eventFilter(QObject *o, QEvent *e)
{
    // Leaving the strip deselects its line.
    if (o == m_list && e->type() == QEvent::FocusOut)
        m_list->clearSelection();
    // The event is never consumed; the list still handles the focus change.
    return QWidget::eventFilter(o, e);
}
