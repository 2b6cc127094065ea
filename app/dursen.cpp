/*
 * Runs the program with EarlierEdition()'s edition; RunProgram's result is the exit code.
 */
#include "core/ProgramRun.h"
#include "earlier/EarlierEdition.h"

int main(int argc, char** argv)
{
    return RunProgram(argc, argv, EarlierEdition());
}
