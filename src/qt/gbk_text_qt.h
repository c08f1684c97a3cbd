// GBK text to and from QString: the one crossing between the program's texts (GBK) and Qt's, used by
// every widget of the Qt window. Characters GBK cannot hold are dropped on the way in.
#pragma once

#include <QString>

#include <string>

QString qt_from_gbk(const char *gbk);
std::string qt_to_gbk(const QString &text);
