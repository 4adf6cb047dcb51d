#pragma once
// The reminder strip along the bottom of the desk: one line per reminder that has something
// to say ("★ 合同到期有 3 份"), recomputed on every activation of the desk; double-clicking a
// line opens the matching list. Modules contribute reminders by registering a factory, so the
// desk names none of them:
//
//   static THintRegistrar reg(20, [] { return std::make_unique<TContractHint>(); });
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;

// One reminder: CheckHint counts (and sets Text), OpenHint opens its list.
class THintObject {
public:
    virtual ~THintObject() = default;
    QString Text;
    virtual bool CheckHint() { return false; }
    virtual void OpenHint() = 0;
};

struct THintProvider {
    int Order = 0;   // lines are shown in ascending order
    std::function<std::unique_ptr<THintObject>()> Make;
};
std::vector<THintProvider> &HintProviders();
struct THintRegistrar {
    THintRegistrar(int order, std::function<std::unique_ptr<THintObject>()> make)
    {
        HintProviders().push_back({order, std::move(make)});
    }
};

class THintFra : public QWidget {
    Q_OBJECT
public:
    explicit THintFra(QWidget *parent = nullptr);
    ~THintFra() override;

    // Drops the lines, then asks every reminder in order; those with something to say get a
    // line. A database error ends the rebuild (lines built so far stay) and propagates.
    void RefreshHints();
    bool HasHints() const;
    QStringList Lines() const;
    // Height that shows every line (at least `minimum`); past five lines the strip scrolls.
    int FittingHeight(int minimum) const;
    QListWidget *List() const { return m_list; }
    // Opens the reminder of a line (as a double-click does).
    void OpenLine(int row);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QLabel *m_picture;
    QListWidget *m_list;
    std::vector<std::unique_ptr<THintObject>> m_hints;   // one per line
};
