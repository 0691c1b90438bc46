#pragma once

// The main() of a test that may start the web engine: the engine reads the environment the
// program prepares for it once, before the application exists.

#include "hosted/web/webengineenv.h"

#include <QApplication>
#include <QTest>

#define QIRAVON_WEB_TEST_MAIN(TestObject)                                                          \
    int main(int argc, char* argv[])                                                               \
    {                                                                                              \
        qiravon::prepareWebEngineEnvironment();                                                    \
        QApplication app(argc, argv);                                                              \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
