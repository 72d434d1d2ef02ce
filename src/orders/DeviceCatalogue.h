#pragma once

#include "core/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace store { class Database; }

namespace orders {

// The pick lists of devices: articles (kinds of device), brands and each brand's models.
// Names are found as typed (case counts), as the users keep them.
class DeviceCatalogue
{
public:
    explicit DeviceCatalogue(store::Database &db);

    QStringList articles();
    QStringList brands();
    QStringList models(const QString &brand);

    bool hasArticle(const QString &name);
    bool hasBrand(const QString &name);
    bool hasModel(const QString &brand, const QString &model);

    void addArticle(const QString &name);
    void addBrand(const QString &name);
    // Also adds the brand when it is not there yet: a model belongs to its brand.
    void addModel(const QString &brand, const QString &model);

    // An article or a brand with its key, as the catalogue's editor shows them.
    struct Entry
    {
        qint64 id = 0; // 0: a new one
        QString name;

        bool operator==(const Entry &) const = default;
    };
    QList<Entry> articleEntries();
    QList<Entry> brandEntries();
    // Adds an entry (id 0) or renames one; orders keep the name they were taken with.
    // An empty name is refused without a message, one the list has (as typed) with one;
    // refusals name the field "name".
    core::Result<Entry> recordArticle(const Entry &entry);
    core::Result<Entry> recordBrand(const Entry &entry);

    // The question asked before a name the catalogue does not know is added.
    struct AddQuestion
    {
        QString caption;
        QString text;
    };
    static AddQuestion articleQuestion(const QString &name);
    static AddQuestion brandQuestion(const QString &name);
    static AddQuestion modelQuestion(const QString &brand, const QString &model);

private:
    qint64 brandId(const QString &name);
    core::Result<Entry> recordEntry(const QString &table, const QString &key, const QString &column, const Entry &entry);
    store::Database &m_db;
};

} // namespace orders
