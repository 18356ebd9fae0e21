/*
 * Provides the test program's entry point through the shared SHOP_TEST_MAIN macro.
 */
#include "testsupport/testmain.h"
SHOP_TEST_MAIN()
