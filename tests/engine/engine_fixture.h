// A headless display for tests that call the engine's exports directly.
#pragma once
#include <gtest/gtest.h>

#include "engine/internal.h"
#include "engine/platform/platform.h"
#include "engine/testing.h"
#include "engine/zel.h"

class HeadlessEngine : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // form_ is static, so the host, form and display mode are opened once per process and
        // shared by every suite; later suites skip straight past setup.
        if (form_) return;
        ZelHostConfig c = {};
        c.headless = 1;
        ASSERT_EQ(zel_host_open(&c), 0) << zel_host_error();
        form_ = zel_form_create("test");
        ASSERT_NE(form_, nullptr);
        // A second SetMode on the same form fails with -1, so tests that change mode call
        // ResetMode first.
        ASSERT_EQ(SetMode(form_), 0);
        settimer();
    }
    void SetUp() override { zel::platform::keyboard_inject(nullptr); }

    static inline void* form_ = nullptr;
};
