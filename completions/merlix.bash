# bash completion for merlix                                     -*- shell-script -*-
# Installed as share/bash-completion/completions/merlix. It needs nothing of the
# bash-completion package, so it also works when sourced by hand.

# Every option of `merlix --help`; a test compares the two.
_merlix_options="--drive --printer --paper --printer-format --encoding --rin --rin-file
  --ancestors --end-of-line --descendants --output --print --notes --no-notes --rin-list-out
  --index --gedcom --place-form --chart --help --version"

# COMPREPLY: the words of $2 (one a line) that begin with $1.
_merlix_words() {
  local word
  while IFS= read -r word; do
    [[ -n $word && $word == "$1"* ]] && COMPREPLY+=("$word")
  done <<<"$2"
}

# COMPREPLY: the files (or with -d the directories) whose names begin with $2, each after $1.
_merlix_paths() {
  local prefix=$1 kind=-f path
  [[ ${3-} == -d ]] && kind=-d
  # bash quotes them as file names and marks a directory with a slash.
  compopt -o filenames 2>/dev/null
  while IFS= read -r path; do
    [[ -n $path ]] && COMPREPLY+=("$prefix$path")
  done < <(compgen "$kind" -- "$2")
  return 0
}

# The CUPS queues, as --printer takes them.
_merlix_queues() {
  local queue
  command -v lpstat >/dev/null 2>&1 || return 0
  while IFS= read -r queue; do
    [[ -n $queue ]] && printf 'cups:%s\n' "$queue"
  done < <(lpstat -e 2>/dev/null)
}

_merlix_value() {
  local option=$1 value=$2
  case $option in
    --paper) _merlix_words "$value" $'a4\nletter\nlegal\na5' ;;
    --printer-format) _merlix_words "$value" $'raw\npdf' ;;
    --encoding) _merlix_words "$value" $'cp437\nutf-8' ;;
    --printer)
      if [[ $value == pdf:* ]]; then
        _merlix_paths pdf: "${value#pdf:}"
      elif [[ $value == */* || $value == .* || $value == '~'* ]]; then
        _merlix_paths "" "$value"
      else
        _merlix_words "$value" "$(printf 'pdf:\ncups\n'; _merlix_queues)"
        [[ ${#COMPREPLY[@]} -gt 0 ]] || _merlix_paths "" "$value"
      fi
      ;;
    --output | --rin-file | --rin-list-out | --index | --gedcom | --chart) _merlix_paths "" "$value" ;;
    --drive) [[ $value == *=* ]] && _merlix_paths "${value%%=*}=" "${value#*=}" -d ;;
    *) return 1 ;;
  esac
  return 0
}

# Does the option take a value as the next word?
_merlix_takes_value() {
  case $1 in
    --drive | --printer | --paper | --printer-format | --encoding | --rin | --rin-file | --ancestors | \
      --end-of-line | --descendants | --output | --rin-list-out | --index | --gedcom | --place-form | --chart) return 0 ;;
  esac
  return 1
}

_merlix() {
  COMPREPLY=()
  # bash splits a word at : and = (pdf:FILE, --paper=a4, --drive D=DIR): join the pieces again.
  local i=$COMP_CWORD
  local word=${COMP_WORDS[i]}
  while ((i > 1)) && [[ $word == [:=]* || ${COMP_WORDS[i - 1]} == *[:=] ]]; do
    ((i--))
    word=${COMP_WORDS[i]}$word
  done
  local typed=${COMP_WORDS[COMP_CWORD]}
  # What bash replaces is only the last piece.
  local hidden=${word%"$typed"}
  [[ $typed == [:=] ]] && hidden=$word

  local previous=${COMP_WORDS[i - 1]}
  if [[ $word == --*=* ]]; then
    _merlix_value "${word%%=*}" "${word#*=}" && COMPREPLY=("${COMPREPLY[@]/#/${word%%=*}=}")
  elif ((i > 1)) && _merlix_takes_value "$previous"; then
    _merlix_value "$previous" "$word"
  elif [[ $word == -* ]]; then
    _merlix_words "$word" "$(printf '%s\n' $_merlix_options)"
  else
    _merlix_paths "" "$word" -d
  fi
  # A value that is only a beginning (pdf:, cups:) is not closed by a blank either.
  [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *: ]] && compopt -o nospace 2>/dev/null
  local n
  for n in "${!COMPREPLY[@]}"; do
    COMPREPLY[n]=${COMPREPLY[n]#"$hidden"}
  done
  return 0
}

complete -F _merlix merlix
