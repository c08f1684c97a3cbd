// The two kinds of failure an HTTP exchange reports (errorType of its results).
#pragma once

inline constexpr int HTTP_ERR_CONNECT = 1;  // unacceptable address or request, failed connect or send
inline constexpr int HTTP_ERR_RESPONSE = 2; // anything wrong with the response
