#include <gtest/gtest.h>

#include "ArithmeticEnvironment.h"

int main(int argc, char** argv) {
    // As the program does: the environment first.
    ladder::EstablishArithmeticEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
