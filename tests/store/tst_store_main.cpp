#include "tst_store.h"
#include "TestMain.h"

VEDRINA_TEST_MAIN(QueryTest, MigratorTest, AdoptionTest, SettingsStoreTest, SchemaTest, OpeningTest)
