// One exporter of the C ABI for a test: made with lmx_exporter_new, released at the end of the scope,
// its storage open to the test's checks.
#pragma once

#include <gtest/gtest.h>

#include "LmxExporterHandle.h"
#include "lmxexporter.h"

namespace LmxTest {

class AbiExporter {
public:
    AbiExporter() { EXPECT_EQ(lmx_exporter_new(&m_e), 0); }
    ~AbiExporter() { lmx_exporter_free(m_e); }
    AbiExporter(const AbiExporter&) = delete;
    AbiExporter& operator=(const AbiExporter&) = delete;

    lmx_exporter* get() const { return m_e; }
    XCRevitExtStorage& storage() const { return m_e->exporter.storage(); }
    const XCScene& scene() const { return storage().scene(); }

    /** lmx_exporter_is_empty's answer, -1 when it fails. */
    int isEmpty() const {
        int empty = -1;
        EXPECT_EQ(lmx_exporter_is_empty(m_e, &empty), 0);
        return empty;
    }

private:
    lmx_exporter* m_e = nullptr;
};

}  // namespace LmxTest
