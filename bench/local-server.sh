# Sourced by the side-by-side benchmarks (not run on its own): a certificate authority made for the
# run and a private nginx serving one folder by plain HTTP on a free port of 127.0.0.1 and by HTTPS
# on port 443 of a loopback address of the benchmarks' own, so a benchmark never holds the address the
# nginx tests use. Needs root (port 443), nginx and openssl.
#
#   bench_tls_make DIR                 DIR/ca.pem (the authority) and DIR/server.{pem,key}, issued
#                                      for the HTTPS address and localhost
#   bench_nginx_start DIR ROOT TLS [ACCESS_LOG]
#                                      serves ROOT from nginx files in DIR with TLS's certificate;
#                                      ACCESS_LOG, when given, gets "$connection $status $bytes $uri"
#                                      for every request. Sets bench_http_base and bench_https_base
#                                      (addresses without the trailing slash) and bench_nginx_pid.
#   bench_nginx_stop                   stops it (safe to call from an EXIT trap, also when not started)
# TAMBERLOW_BENCH_HTTP2=1 has the HTTPS listener offer HTTP/2 (ALPN h2) besides HTTP/1.1.

bench_tls_address=127.0.0.90
bench_nginx_pid=""

bench_tls_make() {
  local tls="$1"
  mkdir -p "$tls"
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj "/CN=bench CA" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign" \
    -keyout "$tls/ca.key" -out "$tls/ca.pem" 2>/dev/null
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "/CN=localhost" \
    -keyout "$tls/server.key" -out "$tls/server.csr" 2>/dev/null
  printf 'subjectAltName=IP:%s,DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' \
    "$bench_tls_address" >"$tls/ext"
  openssl x509 -req -in "$tls/server.csr" -CA "$tls/ca.pem" -CAkey "$tls/ca.key" -CAcreateserial -days 2 \
    -extfile "$tls/ext" -out "$tls/server.pem" 2>/dev/null
}

bench_free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])' \
    2>/dev/null || echo 18080
}

# worker_connections: curl -Z --parallel-max 100 over plain http opens up to 100 connections at once.
bench_nginx_conf() {
  local n="$1" root="$2" tls="$3" log="$4" port="$5" access="access_log off;" h2=""
  [ "${TAMBERLOW_BENCH_HTTP2:-0}" = 1 ] && h2=" http2"
  if [ -n "$log" ]; then
    access="log_format bench '\$connection \$status \$body_bytes_sent \$uri'; access_log $log bench;"
  fi
  cat >"$n/nginx.conf" <<EOF
worker_processes 1;
user root;
pid $n/nginx.pid;
lock_file $n/nginx.lock;
error_log $n/error.log warn;
events { worker_connections 256; }
http {
  default_type application/octet-stream;
  $access
  client_body_temp_path $n/temp/body; proxy_temp_path $n/temp/proxy; fastcgi_temp_path $n/temp/fastcgi;
  uwsgi_temp_path $n/temp/uwsgi; scgi_temp_path $n/temp/scgi;
  sendfile on; tcp_nopush on;
  keepalive_timeout 600s; keepalive_requests 1000000;
  server { listen 127.0.0.1:$port; root $root; }
  server {
    listen $bench_tls_address:443 ssl$h2; server_name localhost; root $root;
    ssl_certificate $tls/server.pem; ssl_certificate_key $tls/server.key;
  }
}
EOF
}

# One try; 0 once nginx listens, 1 when it gave up (its error log says why).
bench_nginx_try() {
  local n="$1"
  rm -f "$n/nginx.pid"
  : >"$n/error.log"
  "${TAMBERLOW_NGINX:-/usr/sbin/nginx}" -p "$n/" -c "$n/nginx.conf" -e "$n/error.log" -g 'daemon off;' \
    >"$n/nginx.out" 2>&1 &
  bench_nginx_pid=$!
  for _ in $(seq 200); do
    [ -s "$n/nginx.pid" ] && return 0
    kill -0 "$bench_nginx_pid" 2>/dev/null || break
    sleep 0.05
  done
  bench_nginx_stop
  return 1
}

bench_nginx_start() {
  local n="$1" root="$2" tls="$3" log="${4:-}" port
  mkdir -p "$n/temp"
  # Another run may hold port 443 of the address for a while: wait for it, up to five minutes.
  for attempt in $(seq 60); do
    port="$(bench_free_port)"
    bench_nginx_conf "$n" "$root" "$tls" "$log" "$port"
    if bench_nginx_try "$n"; then
      bench_http_base="http://127.0.0.1:$port"
      bench_https_base="https://$bench_tls_address"
      return 0
    fi
    grep -q 'Address already in use' "$n/error.log" || break
    echo "nginx: an address is in use, trying again ($attempt)" >&2
    sleep 5
  done
  echo "nginx did not start:" >&2
  cat "$n/error.log" >&2
  return 1
}

bench_nginx_stop() {
  if [ -n "$bench_nginx_pid" ]; then
    kill "$bench_nginx_pid" 2>/dev/null || true
    wait "$bench_nginx_pid" 2>/dev/null || true
  fi
  bench_nginx_pid=""
}
