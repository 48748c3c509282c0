#pragma once

#include <gtest/gtest.h>

#include <string>

#include <Cg/cg.h>
#include <Cg/cgGL.h>

// A context set up as the library sets it up (OpenGL states registered,
// manual compilation) with an error callback that counts the errors raised.
class CgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        errorCount() = 0;
        cgSetErrorCallback(&CgTest::countError);
        cgGetError();  // start without a pending error
        context = cgCreateContext();
        cgGLRegisterStates(context);
        cgSetAutoCompile(context, CG_COMPILE_MANUAL);
    }
    void TearDown() override
    {
        cgDestroyContext(context);
        cgSetErrorCallback(nullptr);
        cgGetError();
    }

    CGeffect compile(const std::string& source) { return cgCreateEffect(context, source.c_str(), nullptr); }

    // Compiles and fails the test with the listing when that does not work.
    CGeffect compileOk(const std::string& source)
    {
        CGeffect effect = compile(source);
        const char* listing = cgGetLastListing(context);
        EXPECT_NE(effect, nullptr) << (listing ? listing : "(no listing)");
        return effect;
    }

    std::string listing() const
    {
        const char* text = cgGetLastListing(context);
        return text ? text : "";
    }

    static int& errorCount()
    {
        static int count = 0;
        return count;
    }
    static void countError() { ++errorCount(); }

    CGcontext context = nullptr;
};
