//Maya ASCII scene
// A puppet rig driven by a mapper node: the mapper integrates the controller's
// motion that VSS mode writes into its inputs, and its outputs drive the rig's
// channels. The puppet is selected, as an artist keeps the rig selected while
// working it: in VSS mode the motion goes to the mapper that feeds it, and the
// puppet itself is not moved.
//   puppet.translateX/Y  the running totals of the push (no bound)
//   lid.translateY       the push forward, held between -1 and 1 (a blink control)
// The mapper's rotation outputs (radians) integrate the turns the same way.
requires maya "400";
requires "dravelinNode" "0.1";
createNode transform -n "puppet";
createNode transform -n "head" -p "puppet";
	setAttr ".t" -type "double3" 0 2 0 ;
createNode transform -n "lid" -p "head";
	setAttr ".t" -type "double3" 0 0.5 0.5 ;
createNode dravelinMN -n "puppetMapper";
connectAttr "puppetMapper.TranslateX" "puppet.translateX";
connectAttr "puppetMapper.TranslateY" "puppet.translateY";
connectAttr "puppetMapper.TranslateZ_0_1" "lid.translateY";
select -r "puppet";
