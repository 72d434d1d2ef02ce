#pragma once

#include <QAbstractTableModel>

namespace store { class SettingsStore; }

namespace shell {

// The settings table for the maintenance grid: every edit, addition and removal is
// saved at once.
class SettingsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit SettingsModel(store::SettingsStore &settings, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // A new row with this key (empty keys are not stored).
    void appendSetting(const QString &key);
    void removeSetting(int row);
    // After the settings changed elsewhere (the first fill).
    void reload();

private:
    store::SettingsStore &m_settings;
};

} // namespace shell
