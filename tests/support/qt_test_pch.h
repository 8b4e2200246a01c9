// The widget tests' headers, compiled once for all Qt runners.
#include "support/test_pch.h"

#include <QtTest>
#include <QtWidgets>
