#pragma once

// Test data shared by the Qt tests.

#include "form_description.h"

#include <QTest>

#include <string>

// One row per model, named by the model, with its index in the int column `column`.
inline void addModelRows(const char* column) {
    QTest::addColumn<int>(column);
    for (const auto& row : varo::design::ModelTable)
        QTest::newRow(std::string(row.model).c_str()) << row.n - 1;
}
