# Lays a fresh copy of the sample league at TARGET: its configuration, the game's bulletins
# and the plain forms of an earlier run. The files get mode 0644 whatever the source tree's
# (a tarball's may be group-writable): a run of the superuser takes only a configuration that
# no one but its owner may change.
file(REMOVE_RECURSE "${TARGET}")
file(COPY "${SOURCE}/" DESTINATION "${TARGET}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                           WORLD_READ WORLD_EXECUTE)
