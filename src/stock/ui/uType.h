#pragma once

#include "common/ui/Screen.h"
#include "stock/Article.h"

class QFrame;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace stock {

class Services;

// A short list of the catalogue edited by name: the part types or the brands. It opens
// straight into a new entry; the screen cannot be left while an entry is edited. The
// entry current on leaving is the one chosen for the article.
class TsrNameList : public common::ui::Screen
{
    Q_OBJECT

public:
    enum class Kind { Types, Brands };

    TsrNameList(Services &services, common::ui::ScreenKit &kit, Kind kind, QWidget *parent);

    qint64 chosenId() const;
    bool editing() const;

public Q_SLOTS:
    void btnInsClick();
    void btnEditClick();
    void btnRecClick();
    void btnCancelClick();
    void btnExitClick();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void reload(qint64 current);
    void openEditor(const NamedEntry &entry);
    void closeEditor();

    Services &m_services;
    Kind m_kind;
    NamedEntry m_edited;
    QListWidget *m_list;
    QFrame *m_editPanel;
    QLineEdit *m_name;
    QPushButton *m_btnIns;
    QPushButton *m_btnEdit;
    QPushButton *m_btnRec;
    QPushButton *m_btnCancel;
    QPushButton *m_btnExit;
};

// The part types.
class TsrType : public TsrNameList
{
    Q_OBJECT

public:
    TsrType(Services &services, common::ui::ScreenKit &kit, QWidget *parent = nullptr)
        : TsrNameList(services, kit, Kind::Types, parent)
    {
    }
};

// The part brands (makers).
class TsrPartMarka : public TsrNameList
{
    Q_OBJECT

public:
    TsrPartMarka(Services &services, common::ui::ScreenKit &kit, QWidget *parent = nullptr)
        : TsrNameList(services, kit, Kind::Brands, parent)
    {
    }
};

} // namespace stock
