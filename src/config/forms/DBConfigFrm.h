#pragma once
// The connection dialog, shown by start-up after a connection attempt failed. It edits the
// settings of TDBConfiger and stores them on "确定(&Y)"; start-up then asks ConnectionString()
// again. Each provider's entry also says which engine it opens here, so nobody expects a
// different database product behind the historic provider names.
#include "ui/windows/aFrm.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class ThxEdit;
class TDBConfiger;

class TDBConfigFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TDBConfigFrm(QWidget *parent = nullptr);
    ~TDBConfigFrm() override;

    // The string start-up tries next (see TDBConfiger::ConnectionString).
    QString ConnectionString();
    TDBConfiger &Configer() { return *m_cfg; }

    // The list texts of the providers and the engine each one opens here.
    static QStringList ProviderTexts();
    static QString EngineText(int provider);

    // Controls, for tests and screenshots.
    QComboBox *ProviderBox() const { return m_provider; }
    QTabWidget *Pages() const { return m_pages; }
    QLabel *EngineLabel() const { return m_engine; }
    ThxEdit *ServerEdit() const { return m_server; }
    ThxEdit *PortEdit() const { return m_port; }
    ThxEdit *DatabaseEdit() const { return m_db; }
    ThxEdit *UserEdit() const { return m_user; }
    ThxEdit *PasswordEdit() const { return m_pw; }
    QCheckBox *SmartBox() const { return m_smart; }
    QCheckBox *DefaultBox() const { return m_default; }
    ThxEdit *JetFileEdit() const { return m_jetFile; }
    QPushButton *BrowseButton() const { return m_browse; }
    ThxEdit *JetUserEdit() const { return m_jetUser; }
    ThxEdit *JetPasswordEdit() const { return m_jetPw; }
    ThxEdit *DipUrlEdit() const { return m_dipUrl; }
    ThxEdit *DipUserEdit() const { return m_dipUser; }

protected:
    void OkClick() override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void fill();
    void providerChanged(int index);
    void defaultChanged();
    void browse();
    QWidget *controlOf(const QString &key) const;
    QString labelOf(const QString &key) const;

    std::unique_ptr<TDBConfiger> m_cfg;
    QComboBox *m_provider;
    QLabel *m_engine;
    QTabWidget *m_pages;
    ThxEdit *m_server, *m_port, *m_db, *m_user, *m_pw;
    QCheckBox *m_smart, *m_default;
    ThxEdit *m_jetFile, *m_jetUser, *m_jetPw;
    QPushButton *m_browse;
    ThxEdit *m_dipUrl, *m_dipUser;
};
