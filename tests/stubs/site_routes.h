#pragma once

#include "stubs/stub_server.h"

#include <string>

// The texts the site routes serve: the same Chinese words in UTF-8 and in GBK.
std::string sampleUtf8();
std::string sampleGbk();
// An HTML page whose meta tag declares the charset, with the text as its body.
std::string metaCharsetPage(const std::string& charset, const std::string& text);
// The gzip data the /gzip routes serve, and the text packed in it.
std::string sampleGzip();
inline constexpr const char* kPackedText = "packed text";

// Routes of a small site:
//   POST /login            sets the cookies session=abc123 and user=admin (with attributes, two lines)
//   GET  /admin            200 "welcome admin" with both cookies, else 403 "login required"
//   GET, POST /redirect    302 to /show-cookie, setting hop=1
//   GET  /redirect-loop    302 to itself
//   GET  /redirect-file    302 to a file: URL
//   GET  /redirect-to/<host>/<path>  302 to that path on that host name at this server's port
//   GET  /show-cookie      "cookie=" and the Cookie header received
//   GET  /show-authorization  "authorization=" and the Authorization header received
//   GET  /set-host-cookie  sets site=<the Host header's name>
//   GET  /gzip, /gzip-plain  sampleGzip() with and without Content-Encoding: gzip
//   GET  /charset/<case>   see the table in site_routes.cpp
//   GET  /zero             "before", a zero byte, "after"
//   GET  /missing, /broken 404 "not here", 500 "server fault"
//   GET  /slow-head/<ms>   the reply after that many milliseconds
//   GET  /stall, /cut      10 of 100 announced bytes, then a long stall or a closed connection
//   GET  /bytes/<n>        n bytes of "x"
//   GET  /chunked/<n>      n bytes of "x" in chunks of 1 MiB, streamed as they are sent
//   GET  /trickle/<ms>     100 announced bytes, one byte every that many milliseconds
void addSiteRoutes(StubServer& server);
