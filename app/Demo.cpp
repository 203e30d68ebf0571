/*
 * Puts two typed ratings, 1200 and 1000, through one ProcessSheet run and prints the texts it
 * leaves in the sheet's first two rows.
 */
#include <cstdio>

#include "ArithmeticEnvironment.h"
#include "ProcessCommand.h"

int main() {
    ladder::EstablishArithmeticEnvironment();
    ladder::RatingSheet sheet;
    sheet.RatingText = {"1200", "1000", "0", "0"};
    ladder::ProcessSheet(sheet);
    for (int row = 0; row < 2; ++row)
        std::printf("Jogador %d  Rating %-6s Ganha %-3s Perde %-3s Prob %s\n", row + 1, sheet.RatingText[row].c_str(),
                    sheet.WinText[row].c_str(), sheet.LossText[row].c_str(), sheet.ProbText[row].c_str());
    return 0;
}
