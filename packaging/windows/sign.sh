#!/usr/bin/env bash
# Authenticode-signs a Windows program in place with osslsigncode:
#   OLLINDRA_SIGN_PFX       the code-signing certificate and its key (PKCS#12)
#   OLLINDRA_SIGN_PASSWORD  its password (read from the environment, never
#                           put on a command line)
#   OLLINDRA_SIGN_TIMESTAMP_URL  optional: an RFC 3161 time-stamping service
# The signing time is SOURCE_DATE_EPOCH when set, so a signed release of a
# commit is the same whenever it is made (without a time-stamping service).
set -euo pipefail
file=$1
: "${OLLINDRA_SIGN_PFX:?the certificate (OLLINDRA_SIGN_PFX) is not set}"
args=(sign -pkcs12 "$OLLINDRA_SIGN_PFX" -readpass - -h sha256 -n "Ollindra")
[ -z "${SOURCE_DATE_EPOCH:-}" ] || args+=(-time "$SOURCE_DATE_EPOCH")
[ -z "${OLLINDRA_SIGN_TIMESTAMP_URL:-}" ] || args+=(-ts "$OLLINDRA_SIGN_TIMESTAMP_URL")
tmp="$file.signing"
rm -f "$tmp"
printf '%s' "${OLLINDRA_SIGN_PASSWORD:-}" |
  osslsigncode "${args[@]}" -in "$file" -out "$tmp" >"$tmp.log" 2>&1 ||
  { cat "$tmp.log" >&2; rm -f "$tmp" "$tmp.log"; exit 1; }
rm -f "$tmp.log"
mv -f "$tmp" "$file"
