#!/bin/sh
# pgcluster.sh start|stop DIR: a throw-away PostgreSQL cluster for the tests in DIR.
# It listens only on a socket in DIR, so it never meets another server's port. initdb refuses
# to run as root; as root the cluster belongs to the postgres system user. PGCLUSTER_PORT
# chooses the port (55432), so two clusters can run side by side; PGCLUSTER_MESSAGES the
# language the server speaks (lc_messages, "zh_CN.UTF-8"), where the system has it.
#   restart DIR: a fast restart, as an administrator's;
#   crash DIR SECONDS: every server process killed at once, started again SECONDS later.
set -e
action=$1
dir=$(realpath -m "$2")
# The server's own user may not enter the folder the tests run from.
cd /
port=${PGCLUSTER_PORT:-55432}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$bin" ] || { echo "PostgreSQL server binaries not found"; exit 1; }
as_owner() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
stop() {
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}
# Speed over durability: the cluster lives for one test run.
serve() {
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 -o "$(cat "$dir/options")" \
    start >/dev/null || { cat "$dir/server.log"; exit 1; }
}
case $action in
start)
  stop
  mkdir -p "$dir"
  [ "$(id -u)" = 0 ] && chown postgres "$dir"
  as_owner "$bin/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 --no-sync >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log"; exit 1; }
  options="-k $dir -p $port -c listen_addresses= -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=60"
  [ -n "$PGCLUSTER_MESSAGES" ] && options="$options -c lc_messages=$PGCLUSTER_MESSAGES"
  echo "$options" >"$dir/options"
  serve
  echo "PostgreSQL test cluster: socket $dir, port $port"
  ;;
restart)
  as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w -t 60 restart -o "$(cat "$dir/options")" \
    -l "$dir/server.log" >/dev/null || { cat "$dir/server.log"; exit 1; }
  ;;
crash)
  as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null
  echo "down"
  sleep "${3:-2}"
  serve
  echo "up"
  ;;
stop)
  stop
  ;;
*)
  echo "usage: $0 start|stop|restart|crash DIR [SECONDS]"; exit 2 ;;
esac
