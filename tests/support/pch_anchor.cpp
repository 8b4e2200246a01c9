// The translation unit the test runners' precompiled headers are built with.
