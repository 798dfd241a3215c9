// Compiled only by the ctest entry build_warnings_are_errors, which expects the two warnings
// below to stop the compile under the flags the project's own sources get.
int probe(int unused_parameter)  // -Wextra: unused parameter
{
    int unused_variable = 0;  // -Wall: unused variable
    return 1;
}
