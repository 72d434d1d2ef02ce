#pragma once

#include "stock/ui/SearchSwitchBoxes.h"

#include "common/ui/Screen.h"
#include "stock/PartSearch.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QTableView;


namespace stock {

class PartListModel;
class Services;

// The catalogue of stocked articles: the list (a page at a time), the article editor
// (`pEdit`) that records a new or changed article, the search panel (`pSearch`), and the
// barcode scanner, which listens only while the screen is the active window.
class TsrParts : public common::ui::Screen
{
    Q_OBJECT

public:
    TsrParts(Services &services, common::ui::ScreenKit &kit, QWidget *parent = nullptr);
    ~TsrParts() override;

    bool editing() const;
    bool searching() const;
    // The scanner's code, as the port delivers it (its terminator already gone).
    void scannerCode(const QString &code);

public Q_SLOTS:
    void btnInsClick();
    void btnEditClick();
    void btnRecClick();
    void btnCancelClick();
    void Button1Click();
    void btnAddMarkaClick();
    void mnSearchClick();
    void btnSprClick();
    void BitBtn1Click();
    void mnInfoClick();
    void mnPrnClick();
    void mnExportClick();
    void btnExitClick();
    void Action1Execute();
    // Closing is refused while an article is being edited.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void fillLists();
    void openEditor(const Article &article);
    void showSearch(bool shown);
    void updateCommands();
    void selectArticle(qint64 id);
    qint64 currentId() const;
    static void choose(QComboBox *box, qint64 id);

    Services &m_services;
    PartListModel *m_model;
    qint64 m_editedId = 0;

    QTableView *grdParts;
    QFrame *pEdit;
    QLineEdit *dbPart;
    QComboBox *LookType;
    QComboBox *lookMarka;
    QLineEdit *dbPartNo;
    QLineEdit *dbOpis;
    QLineEdit *dbBarcode;
    QLineEdit *dbCatalogs;
    QPushButton *Button1;
    QPushButton *btnAddMarka;
    QPushButton *btnRec;
    QPushButton *btnCancel;
    QFrame *pSearch;
    QLineEdit *searchStr;
    SearchSwitchBoxes chk;
    QPushButton *btnSpr;
    QPushButton *BitBtn1;
    QPushButton *btnIns;
    QPushButton *btnEdit;
    QPushButton *mnSearch;
    QPushButton *mnInfo;
    QPushButton *mnPrn;
    QPushButton *mnExport;
    QPushButton *mnHelp;
    QPushButton *btnExit;
};

} // namespace stock
