#pragma once
// "关于...": product, version, code, installation folder and database; the maker's web site
// and mail addresses; "用户信息" shows the company information read-only.
#include "ui/windows/aFrm.h"

class QLabel;
class QPushButton;

class TaboutFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TaboutFrm(QWidget *parent = nullptr);
    // The maker's addresses behind the clickable labels.
    static inline const QString WebSite = QStringLiteral("http://www.chengyue.example/");
    static inline const QString SupportMail = QStringLiteral("support@chengyue.example");
    static inline const QString SalesMail = QStringLiteral("sales@chengyue.example");

    QLabel *lblPath, *lblData, *lblWeb, *lblSupport, *lblSales;
    QPushButton *btnUser, *btnOk;
};
