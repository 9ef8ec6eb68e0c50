// The HTTP client against a scripted server.

#include <poll.h>

#include <optional>

#include "corekit/base/hl_string.h"
#include "corekit/base/xtim.h"
#include "corekit/net/http_down.h"
#include "corekit/net/http_env.h"
#include "net_scripted_server.h"
#include "tests/unit/test_runtime_util.h"

using namespace std::string_literals;

namespace {

constexpr char host[] = "www.skyvane.example";

// What the log says of a failure.
struct facts {
  int is_done, is_complete, is_error, status, os_error;
  const char* response;
};

std::string report(const std::string& local, const std::string& server, const std::string& file,
                   const facts& f) {
  return "HTTP Error for " + local + "\n   server     =" + server + "\n   file       =" + file +
         "\n   IsDone     =" + std::to_string(f.is_done) +
         "\n   IsComplete =" + std::to_string(f.is_complete) +
         "\n   IsErr      =" + std::to_string(f.is_error) +
         "\n   GetStat    =" + std::to_string(f.status) +
         "\n   GetOSErr   =" + std::to_string(f.os_error) + "\n   response   =" + f.response +
         "\n\n";
}

// What `check` says when it is over, or http_running when that does not come.
template <class F>
int until_over(F check) {
  int result = http_running;
  comes_true([&] { return (result = check()) != http_running; });
  return result;
}

// No proxy, the clock at its start, and no answer kept from a case before.
class NetHttp : public testing::Test {
 protected:
  NetHttp() {
    http._proxy_host.clear();
    http._proxy_port_int = 0;
    xtim.now_sec = 0;
  }
};
using NetDown = NetHttp;

// Nothing until the frame clock has passed 30 seconds, then a failure without a word in the log.
constexpr int silence = -1;

// What a server sends and what is to come of it, in a slot that closes and in one that keeps.
struct http_case {
  std::string label, sent;
  int result;
  std::optional<std::string> body = {};  // of the local file
  const char* warning = nullptr;         // that stands in the log before the report
  bool keep_open = false;                // else the server closes after the last byte
  const facts* log = nullptr;            // of a slot that closes
  int result_kept = result;
  int64_t budget = 10'000'000;
};

// What is refused at once, and what is waited for in vain.
http_case refused(const char* label, const std::string& sent, const char* warning) {
  return {label, sent, http_failed, "", warning, true};
}
http_case silent(const char* label, const std::string& sent) {
  return {label, sent, silence, std::nullopt, nullptr, true};
}

void run_case(const http_case& c, int slot, const std::vector<std::string>& pieces) {
  SCOPED_TRACE(c.label + " in slot " + std::to_string(slot));
  const log_capture log;
  const std::string local = new_folder() + "got.zip";
  scripted_server server(
      [&](const std::string&) {
        return scripted_reply{pieces, c.keep_open};
      },
      true);
  xtim.now_sec = 100.0f;
  const auto check = [&] { return http.net_check(slot, host, "/f.zip", local, c.budget); };
  const int expected = slot < http_class::first_kept_slot ? c.result : c.result_kept;

  int result = http_running;
  until_over([&] {
    result = check();
    return result != http_running || !server.requests().empty() ? 1 : 0;
  });
  ASSERT_EQ(server.requests().size(), 1u);
  // One poll after each piece, so that the client sees it as it was cut.
  while (result == http_running && server.send_piece())
    result = check();
  if (expected == silence) {
    // What was sent is there in a poll or two; more of them must not change the verdict.
    for (int polls = 0; polls < 50 && result == http_running; ++polls)
      result = check();
    EXPECT_EQ(result, http_running);
    xtim.now_sec = 130.0f;
    EXPECT_EQ(check(), http_running) << "after 30.0 seconds";
    xtim.now_sec = 130.1f;
    EXPECT_EQ(check(), http_failed) << "after more";
    EXPECT_EQ(log.text(), "");
  } else {
    if (result == http_running) result = until_over(check);
    EXPECT_EQ(result, expected);
  }
  EXPECT_FALSE(http.slot_active(slot));
  if (c.body) {
    EXPECT_EQ(content_of(local), *c.body);
  }
  EXPECT_LE(content_of(local).size(), static_cast<size_t>(c.budget));
  if (c.warning) {
    EXPECT_EQ(log.text().find("WARNING: "s + c.warning), 0u) << log.text();
  } else {
    EXPECT_FALSE(str_holds(log.text(), "WARNING")) << log.text();
  }
  if (c.log && slot < http_class::first_kept_slot) {
    EXPECT_EQ(log.text(), report(local, host, "/f.zip", *c.log));
  }
  http.drop(slot);
}

const std::string ok = "HTTP/1.1 200 OK\r\n", of_two = "Content-Length: 2\r\n\r\n",
                  chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";

TEST_F(NetHttp, BrokenConventionsAreFatal) {
  const auto exits = testing::ExitedWithCode(1);
  for (const int slot : {-1, 6})
    EXPECT_EXIT(http.net_check(slot, host, "/x", "x"), exits, "Too many download objects");
  EXPECT_EXIT(http.net_check(0, "host/", "/x", "x"), exits, "a dirchar at the end of the server");
  EXPECT_EXIT(http.net_check(0, host, "", "x"), exits, "not have a dirchar at the beginning");
}

TEST_F(NetHttp, AnswersOfAServer) {
  std::string endless, digits, chunks, tiny;
  for (int i = 0; i < 4000; ++i)
    endless += "HTTP/1.1 100 Go on\r\n\r\n";
  for (int i = 0; i < 100000; ++i)
    digits += "0123456789";
  for (int i = 0; i < 1000; ++i)
    chunks += "3e8\r\n" + digits.substr(0, 1000) + "\r\n";
  for (int i = 0; i < 2000; ++i)
    tiny += "1;" + std::string(100, 'e') + "\r\nx\r\n";
  const facts not_found = {1, 1, 0, 3, 0, "Not Found (#404)"}, cut = {1, 0, 0, 3, 0, "OK (#200)"},
              none = {1, 0, 0, 3, 0, " (#-1)"};
  const auto any = std::nullopt;
  constexpr char endless_head[] = "the head of the answer does not end",
                 no_end[] = "the answer has neither a length nor chunks",
                 no_length[] = "the answer's length is no number",
                 coding[] = "the answer comes in a transfer coding",
                 damaged[] = "the answer's chunks are damaged",
                 too_large[] = "the answer is larger than the file can be";
  constexpr bool open = true;
  const http_case rows[] = {
      // by length
      {"plain", ok + "Content-Length: 9\r\n\r\nh\x00\r\nabcde"s, http_done, "h\x00\r\nabcde"s},
      {"many reads", ok + "Content-Length: 1000000\r\n\r\n" + digits, http_done, digits},
      {"a head of 100 and one without a status line first",
       "HTTP/1.1 100 Continue\r\nContent-Length: 7\r\n\r\nX: y\r\n\r\nHTTP/1.0 200 OK\r\n" +
           of_two + "ok",
       http_done, "ok"},
      {"a name in any case, no blank or more of them",
       ok + "cONTENT-lENGTH\t:2\r\nX:  y \r\n\r\nok", http_done, "ok"},
      {"lines that are no key and value; a lone CR or LF ends none",
       ok + "no colon\r\nEmpty: \r\nX: a\rContent-Length: 9\n\r\n folded\r\n" + of_two + "ok",
       http_done, "ok"},
      {"an empty body is complete with its head", ok + "Content-Length: 0\r\n\r\n", http_done, "",
       nullptr, open},
      {"the last good status", "HTTP/1.1 299 Odd\r\n" + of_two + "ok", http_done, "ok"},
      {"the first bad one, which names another place",
       "HTTP/1.1 300 Many\r\nLocation: http://elsewhere.example/\r\n" + of_two + "ok", http_failed},
      {"a refusal is fetched and then judged", "HTTP/1.1 404 Not Found\r\n" + of_two + "no",
       http_failed, "no", nullptr, false, &not_found},
      {"bytes behind the body: the length lied, or they are nobody's", ok + of_two + "abc",
       http_failed, "ab", nullptr, false, &cut, http_done},
      {"equal ones", ok + "Content-Length: 2\r\nContent-Length: 2 , 2\r\n\r\nok", http_done, "ok"},
      refused("unequal ones", ok + "Content-Length: 2\r\nContent-Length: 50\r\n\r\nok", no_length),
      refused("and on one line", ok + "Content-Length: 2, 3\r\n\r\nok", no_length),
      refused("no number", ok + "Content-Length: many\r\n\r\nabc", no_length),
      refused("hexadecimal", ok + "Content-Length: 0x2\r\n\r\nab", no_length),
      refused("signed", ok + "Content-Length: +2\r\n\r\nab", no_length),
      refused("negative", ok + "Content-Length: -1\r\n\r\nabc", no_length),
      refused("folded", ok + "Content-Length: 2\r\n 0\r\n\r\nab", no_length),
      {"as granted", ok + of_two + "ok", http_done, "ok", nullptr, open, nullptr, http_done, 2},
      {"too long", ok + of_two + "ok", http_failed, "", too_large, open, nullptr, http_failed, 1},
      refused("beyond 64 bits", ok + "Content-Length: 9223372036854775808\r\n\r\nabc", too_large),
      refused("in chunks as well",
              ok + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\nabc", coding),
      refused("no content, as it says, and as long", "HTTP/1.1 204 No Content\r\n\r\n", no_end),
      // in chunks
      {"chunks", chunked + "3\r\nabc\r\n00A;x=\"y\"\r\n0123456789\r\n0\r\n\r\n", http_done,
       "abc0123456789", nullptr, open},
      {"trailers", chunked + "3 ; x\r\nabc\r\n0\r\nContent-Length: 9\r\n: \r\n\r\n", http_done,
       "abc", nullptr, open},
      {"many reads of chunks", chunked + chunks + "0\r\n\r\n", http_done, digits, nullptr, open},
      {"no bytes in chunks", chunked + "0\r\n\r\n", http_done, "", nullptr, open},
      {"their name in any case", ok + "TRANSFER-encoding:Chunked\r\n\r\n0\r\n\r\n", http_done, "",
       nullptr, open},
      {"bytes behind", chunked + "0\r\n\r\nX", http_failed, "", nullptr, open, &cut, http_done},
      {"a refusal in chunks",
       "HTTP/1.1 404 Not Found\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nno\r\n0\r\n\r\n",
       http_failed, "no", nullptr, open, &not_found},
      {"chunks that together are too many", chunked + "2\r\nab\r\n2\r\ncd\r\n0\r\n\r\n",
       http_failed, "ab", too_large, open, nullptr, http_failed, 3},
      refused("the largest size there is", chunked + "ffffffffffffffff\r\nabc", too_large),
      refused("and a larger one", chunked + "10000000000000001\r\na", too_large),
      refused("negative", chunked + "-1\r\nabc", damaged),
      refused("no size", chunked + "\r\nabc", damaged),
      refused("hexadecimal twice", chunked + "0x3\r\nabc", damaged),
      refused("a lone LF", chunked + "3\nabc\n0\n\r\n", damaged),
      {"a chunk longer than it said", chunked + "3\r\nabcd\r\n", http_failed, "abc", damaged, open},
      refused("a size that does not end", chunked + "3;" + std::string(2000, 'x'), damaged),
      {"padding", chunked + tiny, http_failed, any, damaged, open, nullptr, http_failed, 100'000},
      refused("endless trailers", chunked + "0\r\n" + std::string(70000, 'x'), endless_head),
      refused("packed chunks", ok + "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n", coding),
      refused("chunks in chunks",
              ok + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
              coding),
      refused("folded", ok + "Transfer-Encoding: chunked\r\n , gzip\r\n\r\n0\r\n\r\n", coding),
      {"a cut in a chunk", chunked + "5\r\nabc", http_failed, "abc", nullptr, false, &cut},
      {"a cut between chunks", chunked + "3\r\nabc\r\n", http_failed, "abc", nullptr, false, &cut},
      {"a cut in the trailers", chunked + "0\r\n", http_failed, "", nullptr, false, &cut},
      // no end
      refused("neither length nor chunks", ok + "\r\nall there is", no_end),
      {"said to end with the connection",
       "HTTP/1.0 200 OK\r\nConnection: close\r\n\r\nall there is", http_failed, "", no_end},
      {"a head of nearly 64 KB", ok + "X: " + std::string(65400, 'x') + "\r\n" + of_two + "ok",
       http_done, "ok"},
      refused("a line that never ends does not fill the memory",
              ok + "X: " + std::string(70000, 'x'), endless_head),
      refused("nor do heads of 100 for ever", endless, endless_head),
      silent("no answer", ""),
      silent("a stop in the head", ok + "Content-Le"),
      silent("nothing behind the code, so no status line", "HTTP/1.1 200\r\n" + of_two + "ok"),
      {"a stop in the body", ok + of_two + "o", silence, "o", nullptr, open},
      {"a stop before the last chunk", chunked + "1\r\no\r\n", silence, "o", nullptr, open},
      {"a close instead of an answer", "", http_failed, any, nullptr, false, &none},
      {"a close before the end", ok + of_two + "o", http_failed, "o", nullptr, false, &cut},
  };
  for (const http_case& row : rows) {
    run_case(row, 0, {row.sent});
    run_case(row, 2, {row.sent});
  }
}

TEST_F(NetHttp, AnAnswerInPieces) {
  const std::string
      first = "HTTP/1.1 100 Continue\r\n\r\n" + ok,
      bodies[] = {
          "Content-Length: 7\r\n\r\n\r\n\r\n123",
          "Transfer-Encoding: chunked\r\n\r\n4;x\r\n\r\n\r\n\r\n3\r\n123\r\n0\r\nX: y\r\n\r\n"};
  for (const std::string& rest : bodies) {
    const std::string whole = first + rest;
    std::vector<std::string> bytes;
    for (const char byte : whole)
      bytes.emplace_back(1, byte);
    run_case({"byte by byte", "", http_done, "\r\n\r\n123"}, 0, bytes);
  }
}

// The clock goes on by a second a step, and each brings a little of a body of 100,000 bytes.
TEST_F(NetHttp, ABodyThatTricklesIsGivenUp) {
  const std::tuple<const char*, size_t, int, int> rows[] = {{"too slow", 90, 61, http_failed},
                                                            {"slow", 110, 200, http_running},
                                                            {"in time", 2000, 50, http_done}};
  for (const auto& [label, bytes, steps, end] : rows) {
    const log_capture log;
    std::vector<std::string> pieces = {ok + "Content-Length: 100000\r\n\r\n"};
    pieces.resize(100000 / bytes + 1, std::string(bytes, 'x'));
    scripted_server server([&](const std::string&) { return scripted_reply{pieces, true}; }, true);
    const std::string local = new_folder() + "x";
    int result = http_running;
    int64_t sent = 0;
    const auto step = [&] { return result = http.net_check(2, host, "/x", local); };
    until_over([&] { return step() || !server.requests().empty(); });
    for (int i = 0; i <= steps && result == http_running && server.send_piece(); ++i) {
      until_over([&] { return step() || http.slot_received(2) >= sent; });
      sent += static_cast<int64_t>(bytes);
      xtim.now_sec += 1.0f;
    }
    EXPECT_EQ(result, end) << label;
    EXPECT_EQ(str_holds(log.text(), "WARNING: the answer comes too slowly"), end == http_failed);
    http.drop(2);
  }
}

// --- kept connections ---------------------------------------------------------------------------

TEST_F(NetHttp, ConnectionsAreKeptWhileTheyAreGood) {
  const std::string good = ok + of_two + "ok", close = "CONNECTION:x , CLOSE\r\n",
                    old = "HTTP/1.0 200 OK\r\n", stay = "Connection: Keep-Alive, x\r\n";
  const struct {
    const char* label;
    int slot;
    // The server's answers, behind which it closes where they end with "!"; empty: it closes.
    std::vector<std::string> answers;
    std::vector<int> results;
    size_t connections;
    float pause = 0;  // between two files
  } rows[] = {
      {"one for all", 2, {good, good, good}, {1, 1, 1}, 1},
      {"in chunks", 5, {chunked + "0\r\n\r\n", good}, {1, 1}, 1},
      {"a refusal does not harm it", 2, {"HTTP/1.1 404 No\r\n" + of_two + "no", good}, {2, 1}, 1},
      {"the list and the manifest keep none", 1, {good, good}, {1, 1}, 2},
      {"the server says that it closes", 2, {ok + close + of_two + "ok", good}, {1, 1}, 2},
      {"old protocol", 2, {old + of_two + "ok", good}, {1, 1}, 2},
      {"old protocol that keeps", 2, {old + stay + of_two + "ok", good}, {1, 1}, 1},
      {"idle too long", 2, {good, good}, {1, 1}, 2, 16.0f},
      {"the server closes and says nothing", 2, {good + "!", good + "!", good}, {1, 1, 1}, 3},
      {"it closes with the next request in hand", 2, {good, "!", good}, {1, 1}, 2},
      {"and again: that is a failure", 2, {good, "!", "!", good}, {1, 2, 1}, 3},
      {"it dies within the answer", 2, {good, ok + "!", good}, {1, 2, 1}, 2},
      {"bytes behind an answer", 2, {good + good, good}, {1, 1}, 2},
      {"a first connection that dies is a failure", 2, {"!", good}, {2, 1}, 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    const log_capture log;
    size_t served = 0;
    scripted_server server([&](const std::string&) {
      std::string answer = row.answers[served++];
      const bool ends = answer.ends_with('!');
      if (ends) answer.pop_back();
      return scripted_reply{{answer}, !ends};
    });
    const std::string local = new_folder() + "x";
    size_t failures = 0;
    for (const int expected : row.results) {
      EXPECT_EQ(until_over([&] { return http.net_check(row.slot, host, "/x", local); }), expected);
      xtim.now_sec += row.pause;
      failures += expected == http_failed ? 1 : 0;
    }
    EXPECT_EQ(server.requests().size(), row.answers.size());
    EXPECT_EQ(server.connections(), row.connections);
    EXPECT_EQ(failures == 0, log.text().empty()) << log.text();
    http.drop(row.slot);
  }
}

// A stream that changes its mirror while a file is under way sends no request to the wrong one.
TEST_F(NetHttp, AKeptConnectionLeadsToOnePlace) {
  const auto answer = [](const std::string&) { return scripted_reply{{ok + of_two + "ok"}, true}; };
  scripted_server one(answer), two(answer);
  const auto fetch = [&] {
    EXPECT_EQ(until_over([&] { return http.net_check(3, host, "/x", ""); }), http_done);
    EXPECT_EQ(std::string(http.body(3).begin(), http.body(3).end()), "ok") << "the last answer's";
  };
  use_proxy_port(one.port());
  EXPECT_EQ(http.net_check(3, host, "/x", ""), http_running);
  use_proxy_port(two.port());
  fetch();
  EXPECT_EQ(one.requests().size(), 1u);
  fetch();
  EXPECT_EQ(two.requests().size(), 1u);
  fetch();
  EXPECT_EQ(two.connections(), 1u);
  http.drop(3);
  fetch();
  EXPECT_EQ(two.connections(), 2u) << "drop closes";
  http.drop(3);
}

// A wait ends when an answer comes, and a transfer that has nothing to read is left alone.
TEST_F(NetHttp, Waiting) {
  scripted_server server([](const std::string&) { return whole_answer("fine"); }, true);
  EXPECT_EQ(http.net_check(2, host, "/x", ""), http_running);
  pollfd lines[http_class::slot_count];
  EXPECT_EQ(http.poll_lines(1u << 2, lines), 1);
  EXPECT_EQ(http.poll_lines(3u << 2, lines), 0) << "a free slot";
  until_over([&] {
    http.wait(1u << 2, 1000);
    return http.net_check(2, host, "/x", "") || !server.requests().empty();
  });
  EXPECT_EQ(http.poll_lines(1u << 2, lines), 1);
  EXPECT_EQ(lines[0].events, POLLIN);
  http.wait(1u << 2, 0);
  server.send_piece();
  EXPECT_EQ(http.net_check(2, host, "/x", ""), http_running) << "nothing was there when it waited";
  http.wait(1u << 2, 10000);
  EXPECT_EQ(http.net_check(2, host, "/x", ""), http_done);
  EXPECT_EQ(std::string(http.body(2).begin(), http.body(2).end()), "fine");
}

// --- net_check ----------------------------------------------------------------------------------

TEST_F(NetHttp, ARefusedConnectionIsReportedOnceASecond) {
  const log_capture log;
  use_proxy_port(closed_port());
  const std::string local = new_folder() + "x";
  const std::string once = report(local, host, "/x", {1, 0, 0, 3, 0, " (#-1)"});
  std::string expected;
  for (const auto& [clock, told] : {std::pair{5.0f, once}, {5.5f, ""}, {6.0f, once}}) {
    xtim.now_sec = clock;
    EXPECT_EQ(until_over([&] { return http.net_check(3, host, "/x", local); }), http_failed);
    expected += told;
    EXPECT_EQ(log.text(), expected) << clock;
  }
}

// With the network down a transfer is tried again at once, over and over.
TEST_F(NetHttp, AFailedLookupIsReportedAndNotRepeatedAtOnce) {
  const log_capture log;
  const std::string failed =
                        report("/nowhere", "no such host", "/x y", {0, 0, 1, 0, 20011, " (#0)"}),
                    lookup = "Translated server no such host to IP addy: 0.0.0.0 and port = 80\n";
  const std::pair<float, std::string> rows[] = {{100.0f, lookup + failed},
                                                {100.0f, ""},
                                                {102.0f, failed},
                                                {102.5f, lookup},
                                                {103.0f, failed}};
  std::string expected;
  for (const auto& [clock, told] : rows) {
    xtim.now_sec = clock;
    EXPECT_EQ(http.net_check(0, "no such host", "/x y", "/nowhere"), http_failed) << "at once";
    expected += told;
    EXPECT_EQ(log.text(), expected) << clock;
  }
}

// Encoded as a path must be; the conventions are checked at the start alone.
TEST_F(NetHttp, TheRequest) {
  scripted_server server([](const std::string&) { return whole_answer("fine"); });
  const std::string local = new_folder() + "x";
  int result = http.net_check(0, host, "/a b/c%25#?\"\xe9\x7f\r\n~+&'(x).zip", local);
  if (result == http_running) {
    result = until_over([&] { return http.net_check(0, "host/", "x", local); });
  }
  EXPECT_EQ(result, http_done);
  EXPECT_EQ(content_of(local), "fine");
  EXPECT_EQ(
      server.requests()[0],
      "GET http://www.skyvane.example/a%20b/c%2525%23%3F%22%E9%7F%0D%0A~+&'(x).zip HTTP/1.1\r\n"
      "Connection: close\r\n"
      "Host: www.skyvane.example\r\nUser-agent: Installer-APL/10r1\r\n\r\n");
}

TEST_F(NetHttp, ALocalFileThatCannotBeWritten) {
  const log_capture log;
  scripted_server server([](const std::string&) { return whole_answer(std::string(300000, 'x')); });
  const std::pair<std::string, int> rows[] = {
      {new_folder() + "missing/x", ENOENT}, {new_folder(), EISDIR}, {"/dev/full", ENOSPC}};
  const auto fetch = [](const std::string& target) {
    return until_over([&] { return http.net_check(0, host, "/x", target); });
  };
  for (const auto& [target, code] : rows) {
    EXPECT_EQ(fetch(target), http_failed);
    EXPECT_EQ(http.trouble(0).kind, net_not_written) << target;
    EXPECT_EQ(http.trouble(0).code, code) << target;
    EXPECT_TRUE(str_holds(log.text(), "HTTP Error for " + target));
    EXPECT_TRUE(str_holds(log.text(), "GetOSErr   =" + std::to_string(code) + "\n")) << target;
  }
}

TEST_F(NetHttp, ProxyRules) {
  for (const char* proxy : {"proxy", ""}) {
    http._proxy_host = proxy;
    http._proxy_port_int = 65536 + 3128;  // of which the low 16 bits count
    EXPECT_EQ(UseProxy(host, 80), *proxy != '\0') << proxy;
    EXPECT_STREQ(ProxyHost(host, 80).c_str(), *proxy ? proxy : host);
    EXPECT_EQ(ProxyPort(host, 80), *proxy ? 3128 : 80) << proxy;
  }
  http._proxy_host = "proxy";
  gProxyExclude = {"elsewhere.example", ".example"};
  EXPECT_FALSE(UseProxy(host, 80));
  EXPECT_EQ(ProxyPort(host, 80), 80);
  EXPECT_TRUE(UseProxy("www.example.org", 80));
  gProxyExclude.clear();
}

TEST_F(NetHttp, TheProxyOfTheEnvironment) {
  const std::tuple<const char*, const char*, unsigned short> proxies[] = {
      {"proxy", "proxy", 80},
      {"proxy:3128", "proxy", 3128},
      {"HTTP://10.0.0.1:8080/", "10.0.0.1", 8080},
      {"http://p_r-o.xy/anything", "p_r-o.xy", 80},
  };
  for (const auto& [text, name, port] : proxies) {
    const http_env proxy = http_read_env(text, "");
    EXPECT_EQ(proxy.host, name);
    EXPECT_EQ(proxy.port, port) << text;
    EXPECT_STREQ(proxy.wrong, "") << text;
    EXPECT_TRUE(http_goes_by(proxy, "any.example")) << text;
  }
  for (const char* refused :
       {"", "https://proxy:3128", "socks5://proxy", "http://me:secret@proxy:3128",
        "http://[::1]:3128", "proxy:", "proxy:0", "proxy:65536", "proxy:80x", "http://", "a b",
        "a\r\nHost: b"}) {
    const http_env proxy = http_read_env(refused, "");
    EXPECT_EQ(proxy.host, "") << refused;
    EXPECT_EQ(*proxy.wrong == '\0', *refused == '\0') << refused;
    EXPECT_FALSE(http_goes_by(proxy, "any.example")) << refused;
  }
  const std::tuple<const char*, const char*, bool> rows[] = {
      {"example.com", "example.com", false},
      {"example.com", "www.Example.COM", false},
      {"example.com", "notexample.com", true},
      {"example.com", "example.com.evil", true},
      {"WWW.example.com", "example.com", true},
      {".example.com", "example.com", false},
      {"*.example.com", "a.example.com", false},
      {" a , b,,c\td ", "d", false},
      {"example.com:80", "example.com", false},
      {"example.com:8080", "example.com", true},
      {"127.0.0.1", "127.0.0.1", false},
      {"*", "anything", false},
      {"", "anything", true},
      {",. *.", "anything", true},
  };
  for (const auto& [direct, to, by_proxy] : rows) {
    const http_env proxy = http_read_env("proxy", direct);
    EXPECT_EQ(http_goes_by(proxy, to), by_proxy) << direct << ": " << to;
  }
}

// Of what is refused, each time another way, in a slot that keeps its connection.
TEST_F(NetHttp, WhyATransferFailed) {
  const std::tuple<const char*, std::string, net_trouble_kind, int, std::string> rows[] = {
      {"a refusal", "HTTP/1.1 404 Not Found\r\n" + of_two + "no", net_status, 404, "Not Found"},
      {"one without an end", "HTTP/1.1 503 Busy\r\n\r\n", net_status, 503, "Busy"},
      {"too large", ok + "Content-Length: 5000\r\n\r\n", net_too_large, 0, ""},
      {"cut short", ok + of_two + "a", net_broken, 0, ""},
      {"no answer", "", net_broken, 0, ""},
  };
  const log_capture log;
  const auto expect_trouble = [](net_trouble_kind kind, int code, const std::string& words = "") {
    EXPECT_EQ(until_over([] { return http.net_check(2, host, "/x", "", 1000); }), http_failed);
    EXPECT_EQ(http.trouble(2).kind, kind);
    EXPECT_EQ(http.trouble(2).code, code);
    EXPECT_EQ(http.trouble(2).words, words);
  };
  for (const auto& [label, sent, kind, code, words] : rows) {
    SCOPED_TRACE(label);
    const scripted_server server(
        [reply = sent](const std::string&) { return scripted_reply{{reply}}; });
    expect_trouble(kind, code, words);
  }
  use_proxy_port(closed_port());
  expect_trouble(net_unreached, ECONNREFUSED);
  http._proxy_host = "no such host";
  expect_trouble(net_no_host, 0);
  EXPECT_EQ(http.trouble(2).place.host, "no such host");
}

// --- down_class ---------------------------------------------------------------------------------

TEST_F(NetDown, DirectFormsOfTheRequest) {
  scripted_server server([](const std::string&) { return whole_answer("kept in memory"); });
  const auto port = static_cast<unsigned short>(server.port());
  http._proxy_host.clear();  // nobody goes by it here
  std::vector<char> memory;
  down_class get("127.0.0.1", port, "/a b  c%", false,
                 {{"Zeta", "1"}, {"Host", "h\r\nEvil: yes"}, {"Alpha", "2"}}, nullptr, 0, "",
                 {100, false, nullptr, &memory});
  EXPECT_EQ(get.response_code(), -1);
  until_over([&] {
    get.DoProcessing();
    return get.complete() ? 1 : 0;
  });
  EXPECT_EQ(std::string(memory.begin(), memory.end()), "kept in memory");
  EXPECT_EQ(get.received(), 14);
  EXPECT_EQ(get.content_length(), 14);
  EXPECT_EQ(get.response_code(), 200);
  EXPECT_EQ(get.response_text(), "OK");
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0],
            "GET /a%20b%20%20c%25 HTTP/1.1\r\nAlpha: 2\r\nHost: hEvil: yes\r\nZeta: 1\r\n\r\n")
      << "sorted keys, and no line end from a value";
  down_class post("127.0.0.1", port, "/", true, {}, "x", 1, "", {100, false, nullptr, &memory});
  until_over([&] {
    post.DoProcessing();
    return post.complete() ? 1 : 0;
  });
  EXPECT_TRUE(str_holds(server.requests().back(), "POST / HTTP/1.1\r\nContent-Length: 1\r\n"));
}

}  // namespace
