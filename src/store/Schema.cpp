#include "store/Schema.h"

#include "store/Database.h"

// The schema of the service centre's database, one numbered step at a time. A step is
// never changed once released: later needs get a new step.
namespace store {

std::vector<Migration> schemaMigrations()
{
    return {
        {1, QStringLiteral("settings row"),
         [](Database &db) {
             // Row 1 holds the whole settings table as text (SettingsStore).
             Migrator::runDdl(db, {QStringLiteral("create table connect (id {int} primary key, Special {text})")});
         }},
    };
}

} // namespace store
