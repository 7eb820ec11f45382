//Maya ASCII scene
// A statue on a plinth, away from the origin, selected: holding the CAMERA
// button orbits the view's camera (persp) about the statue.
requires maya "400";
createNode transform -n "plinth";
	setAttr ".t" -type "double3" 4 0 -4 ;
createNode transform -n "statue" -p "plinth";
	setAttr ".t" -type "double3" 0 1 0 ;
select -r "statue";
