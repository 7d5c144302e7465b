# Lays a fresh copy of the sample league at TARGET: its configuration, the game's bulletins
# and the plain forms of an earlier run.
file(REMOVE_RECURSE "${TARGET}")
file(COPY "${SOURCE}/" DESTINATION "${TARGET}")
