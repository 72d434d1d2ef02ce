#pragma once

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
    store::Database &m_db;
};

} // namespace orders
