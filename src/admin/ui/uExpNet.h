#pragma once

#include "admin/WebExport.h"
#include "common/ui/Screen.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace admin {

class Services;

// The publishing of ready orders as web files: all orders into one file, or each
// client's into the client's own; the schedule; the export at the press of a button.
// Every choice is stored the moment it is made.
class TfrmExpNet : public common::ui::Screen
{
    Q_OBJECT

public:
    TfrmExpNet(Services &services, common::ui::ScreenKit &kit, QWidget *parent = nullptr);

    // The filters of the file dialog: the first one writes HTML.
    static QString fileFilters();

public Q_SLOTS:
    void chkAllChange(bool on);
    void chkClientChange(bool on);
    void dirAllBrowse();
    void grDirBrowse(); // the file of the current client
    void btnExportClick();

private:
    // The file the user chooses, proposed from `current`; the HTML filter's extension rule applied.
    std::optional<QString> chooseFile(const QString &current);
    void showClients();
    void storeClients();
    void clientTicked(int row);

    WebExport &m_export;
    QList<ExportClient> m_clients;
    bool m_loading = false;
    QCheckBox *m_all;
    QCheckBox *m_client;
    QLineEdit *m_dirAll;
    QPushButton *m_browseAll;
    QTableWidget *m_grid;
    QPushButton *m_browseClient;
    QComboBox *m_schedule;
    QLabel *m_written;
    QPushButton *m_exportButton;
    QPushButton *m_exit;
};

} // namespace admin
