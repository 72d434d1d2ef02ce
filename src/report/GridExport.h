#pragma once

#include "core/Result.h"
#include "report/Grid.h"

namespace report {

// Each writer puts the grid's columns (captions as shown) and every row into a
// temporary file beside `path` and puts it in place only when complete: a failure
// leaves an existing file as it was and returns the message for the user.

// A workbook with one sheet: numbers and amounts as numbers (amounts with two
// decimals), dates as dates shown "dd.mm.yyyy", other cells as their text. Rows below
// a parent become outline levels under it.
core::Result<void> saveXlsx(const Grid &grid, const QString &path);

// An HTML page in UTF-8 holding the grid as a table, under `title` when one is given.
core::Result<void> saveHtml(const Grid &grid, const QString &path, const QString &title);

// An XML document in UTF-8: <grid><columns><column>caption</column>...</columns>
// <rows><row level="depth, when nested"><cell>text</cell>...</row>...</rows></grid>.
core::Result<void> saveXml(const Grid &grid, const QString &path);

} // namespace report
