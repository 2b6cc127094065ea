/*
 * Runs the program with VelmoraEdition()'s edition; RunProgram's result is the exit code.
 */
#include "app/VelmoraEdition.h"
#include "core/ProgramRun.h"

int main(int argc, char** argv)
{
    return RunProgram(argc, argv, VelmoraEdition());
}
