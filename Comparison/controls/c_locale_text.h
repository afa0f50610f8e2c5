#pragma once
#include <cstdarg>
#include <string>

// printf and atof in the "C" numeric locale, whatever the desktop's locale is.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VFormatC(const char* format, va_list args);
double AtofC(const char* text);
