// The packer's library; its parts are in the files beside this one.
